/*
 * The tab item's fallback page operations. Each reports an error through NotImplemented and opens
 * or selects nothing; it then answers null where a dialog is expected and errNotImplemented where
 * a number is.
 */
#include "UOS_DlogItem_Uni_Tab.h"
#include "UZFKObject.h"

namespace {
void NotImplemented() { ZFK_ReportError("UOS_DlogItem_Uni_Tab", __LINE__, "Not Implemted"); }
}  // namespace

COS_Dlog* COS_DlogItem_Uni_Tab::AddPage(int32, int32) {
  NotImplemented();
  return nullptr;
}

int32 COS_DlogItem_Uni_Tab::GetPageCount() {
  NotImplemented();
  return errNotImplemented;
}

int32 COS_DlogItem_Uni_Tab::SelectPage(int32) {
  NotImplemented();
  return errNotImplemented;
}

int32 COS_DlogItem_Uni_Tab::GetCurrentPage() {
  NotImplemented();
  return errNotImplemented;
}

COS_Dlog* COS_DlogItem_Uni_Tab::GetPage(int32) {
  NotImplemented();
  return nullptr;
}
