#pragma once
// The string tests' view of an object as a module built elsewhere holds it: a pointer the
// compiler knows nothing about, so every call through the contract class goes through the
// vtable.
template <class Contract>
__attribute__((noinline)) Contract* AsContract(void* fObject) {
  asm volatile("" : "+r"(fObject));
  return static_cast<Contract*>(fObject);
}
