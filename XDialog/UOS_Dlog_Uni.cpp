/*
 * Supplies the fallback bodies behind the dialog window interface, so that a platform class can
 * override the operations it supports and inherit the rest. Apart from CreateItem, each body goes
 * through NotImplemented, which logs the call and hands back one fixed error code. The bodies
 * ignore their arguments and change no state, so calling one has no effect beyond the report.
 */
#include "UOS_Dlog_Uni.h"

int16 COS_Dlog_Uni::NotImplemented() {
  ZFK_ReportError(__FILE__, __LINE__, "Not Implemted");
  return errNotImplemented;
}

int16 COS_Dlog_Uni::Open(int32, int32, COS_DlogItem_Uni*) { return NotImplemented(); }
int16 COS_Dlog_Uni::Close() { return NotImplemented(); }
int16 COS_Dlog_Uni::Show() { return NotImplemented(); }
int16 COS_Dlog_Uni::Reserved4() { return NotImplemented(); }
int16 COS_Dlog_Uni::Hide() { return NotImplemented(); }
int16 COS_Dlog_Uni::Redraw() { return NotImplemented(); }
// The geometry getters have no separate error channel: the error code comes back as if it were a
// coordinate or a size. A caller on a platform without an override would take 29015 for a real
// position.
int32 COS_Dlog_Uni::GetTop() { return NotImplemented(); }
int32 COS_Dlog_Uni::GetLeft() { return NotImplemented(); }
int16 COS_Dlog_Uni::MoveTo(int32, int32) { return NotImplemented(); }
int32 COS_Dlog_Uni::GetWidth() { return NotImplemented(); }
int32 COS_Dlog_Uni::GetHeight() { return NotImplemented(); }
int16 COS_Dlog_Uni::Resize(int32, int32) { return NotImplemented(); }
int32 COS_Dlog_Uni::GetWidth2() { return NotImplemented(); }
int32 COS_Dlog_Uni::GetHeight2() { return NotImplemented(); }
int16 COS_Dlog_Uni::StartTimer(int32, int32) { return NotImplemented(); }
int16 COS_Dlog_Uni::StopTimer(int16) { return NotImplemented(); }
int16 COS_Dlog_Uni::Reserved17() { return NotImplemented(); }
int16 COS_Dlog_Uni::SetTitle(const char*) { return NotImplemented(); }
int16 COS_Dlog_Uni::SetTitleW(CWString&) { return NotImplemented(); }
int16 COS_Dlog_Uni::GetTitle(CString&) { return NotImplemented(); }
int16 COS_Dlog_Uni::GetTitleW(CWString&) { return NotImplemented(); }
int16 COS_Dlog_Uni::Reserved22() { return NotImplemented(); }
int16 COS_Dlog_Uni::Reserved23() { return NotImplemented(); }
int16 COS_Dlog_Uni::Reserved24() { return NotImplemented(); }
int16 COS_Dlog_Uni::CloseOK() { return NotImplemented(); }
int16 COS_Dlog_Uni::CloseCancel() { return NotImplemented(); }
int16 COS_Dlog_Uni::Reserved27() { return NotImplemented(); }
int16 COS_Dlog_Uni::Reserved28() { return NotImplemented(); }
int16 COS_Dlog_Uni::AddSelFrame(COS_Dlog*, COS_DlogItem_Uni*, int32) { return NotImplemented(); }
// A pointer result cannot carry the error code, so failure is a null pointer and, unlike the other
// defaults, nothing is reported. Callers have to test the result.
COS_DlogItem_Uni* COS_Dlog_Uni::CreateItem(COS_Dlog*, int32, int32, int32, int32, int32, int32, const char*, int32,
                                           int32) {
  return nullptr;
}
int16 COS_Dlog_Uni::DestroyItem(COS_DlogItem_Uni*) { return NotImplemented(); }
int16 COS_Dlog_Uni::Reserved32() { return NotImplemented(); }
int32 COS_Dlog_Uni::DestroyWindow(int32) { return NotImplemented(); }
int16 COS_Dlog_Uni::CenterOnParent(int32) { return NotImplemented(); }
