#pragma once
// The test overlay: "bindings.xml" in the program's folder binds implementations that no class
// table binds, so tests can reach them. The shipped class tables stay as they are; a program
// without the file runs as shipped.
//   <bindings>
//     <class id="0xA7150" parent="0">  <bind iid="0x124" impl="0xA713A"/>  </class>
//     <add-in class="0x2F00">          <bind iid="0xA7111" impl="0xA713C"/> </add-in>
//   </bindings>
// A damaged file is journaled and binds nothing.
#include <string>

namespace rt {
void ReadBindings(const std::wstring& fHostFolder);
}
