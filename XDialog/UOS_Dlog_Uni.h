/*
 * Declares the window side of a dialog: opening and closing, geometry, timers, titles and the
 * making of items. No method is pure, so a platform class may override just a part and the
 * remaining slots still have a body. The numbers at the right count the slots in declaration
 * order; a new method belongs after the last one, because inserting, removing or reordering a
 * virtual shifts the slots behind it.
 */
#pragma once
// The platform-independent dialog window interface. Operations a platform does not offer
// report "Not Implemted" and answer 29015. The slot order is a binary contract.
#include "UZFKTypes.h"
#include "UZFKObject.h"

class COS_Dlog;
class COS_DlogItem_Uni;
class CString;
class CWString;

// CZFKObject is a virtual base, so a class that reaches it by several paths holds one copy, built
// by the most derived class. A static_cast from CZFKObject down to this class does not compile;
// dynamic_cast is needed.
class COS_Dlog_Uni : public virtual CZFKObject {
public:
  COS_Dlog_Uni() {}
  virtual ~COS_Dlog_Uni() {}

  virtual int16 Open(int32 fResID, int32 fOpenFlags, COS_DlogItem_Uni* fParentItem);  // 1
  virtual int16 Close();                                                               // 2
  virtual int16 Show();                                                                // 3
  virtual int16 Reserved4();                                                           // 4
  virtual int16 Hide();                                                                // 5
  virtual int16 Redraw();                                                              // 6
  virtual int32 GetTop();                                                              // 7
  virtual int32 GetLeft();                                                             // 8
  // Positions are passed vertical first: top, then left.
  virtual int16 MoveTo(int32 fTop, int32 fLeft);                                       // 9
  virtual int32 GetWidth();                                                            // 10
  virtual int32 GetHeight();                                                           // 11
  // Height comes before width here, while CreateItem takes width before height. Both are int32, so
  // the compiler does not notice a swap.
  virtual int16 Resize(int32 fHeight, int32 fWidth);                                   // 12
  virtual int32 GetWidth2();                                                           // 13
  virtual int32 GetHeight2();                                                          // 14
  // The result is the timer's id in an int16, the type StopTimer takes, so ids are expected to fit
  // in 16 bits.
  virtual int16 StartTimer(int32 fPeriod, int32 fTimerID);                             // 15
  virtual int16 StopTimer(int16 fTimerID);                                             // 16
  virtual int16 Reserved17();                                                          // 17
  virtual int16 SetTitle(const char* fTitle);                                          // 18
  virtual int16 SetTitleW(CWString& fTitle);                                           // 19
  virtual int16 GetTitle(CString& fTitle);                                             // 20
  virtual int16 GetTitleW(CWString& fTitle);                                           // 21
  virtual int16 Reserved22();                                                          // 22
  virtual int16 Reserved23();                                                          // 23 (the message dialog calls it)
  virtual int16 Reserved24();                                                          // 24
  virtual int16 CloseOK();                                                             // 25
  virtual int16 CloseCancel();                                                         // 26
  virtual int16 Reserved27();                                                          // 27
  virtual int16 Reserved28();                                                          // 28
  virtual int16 AddSelFrame(COS_Dlog* fDlog, COS_DlogItem_Uni* fItem, int32 fFrameID); // 29
  virtual COS_DlogItem_Uni* CreateItem(COS_Dlog* fDlog, int32 fType, int32 fItemID, int32 fTop,
                                       int32 fLeft, int32 fWidth, int32 fHeight, const char* fText,
                                       int32 fFlags, int32 fFlags2);                   // 30
  virtual int16 DestroyItem(COS_DlogItem_Uni* fItem);                                  // 31
  virtual int16 Reserved32();                                                          // 32
  virtual int32 DestroyWindow(int32 fReason);                                          // 33
  virtual int16 CenterOnParent(int32 fMode);                                           // 34

protected:
  // Shared by the default bodies. It returns int16, which widens without loss in the slots that
  // answer int32.
  int16 NotImplemented();
};
