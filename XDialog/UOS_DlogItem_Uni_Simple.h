/*
 * Declares one abstract class per simple control, each deriving directly from the item base and
 * adding pure virtual operations for setting or reading its content. Code that holds such an
 * interface can work a control without knowing its platform class. Apart from the edit field's
 * selection, the classes keep no state of their own.
 */
#pragma once
// The platform-independent interfaces of the simple item kinds: push button, check box, edit
// field, static text, group box, picture and progress bar. Each adds its operations after
// the item base's; the Win32 classes implement them.
#include <windows.h>
#include "UOS_DlogItem_Uni.h"

// Declarations are enough here because the strings appear only as references; code that calls
// these operations needs the full headers.
class CString;
class CWString;

// flags2 bits by kind (description key 201).
enum {
  // The same bit means different things by kind, so flags2 can be read only together with the item
  // type: 0x4 is owner-draw on a button, read-only on an edit field and right-aligned on a text.
  kBtnDefault = 0x1, kBtnOwnerDraw = 0x4, kBtnMenu = 0x8,
  // Bits combine: 0x5 gives a multi-line field (0x1) that is read-only (0x4).
  kEditMultiLine = 0x1, kEditWantReturn = 0x2, kEditReadOnly = 0x4, kEditPassword = 0x8,
  kEditVScroll = 0x10, kEditHScroll = 0x20,
  kTextCentred = 0x2, kTextRight = 0x4, kTextBorder = 0x8, kTextWrap = 0x10,
  kPictureSunken = 0x1, kPictureStretch = 0x2
};

class COS_DlogItem_Uni_Btn : public COS_DlogItem_Uni {
public:
  COS_DlogItem_Uni_Btn(COS_Dlog* fDlog, int32 fItemID) : COS_DlogItem_Uni(fDlog, fItemID) {}
  // Added operations come after the base's slot 33; reordering them breaks the binary contract.
  virtual void SetTitle(const char* fTitle) = 0;
  virtual void SetDefault() = 0;
  virtual void SetPicture(int32 fResID) = 0;
  virtual HMENU GetMenu() = 0;
  virtual void ShowMenu() = 0;
};

class COS_DlogItem_Uni_Check : public COS_DlogItem_Uni {
public:
  COS_DlogItem_Uni_Check(COS_Dlog* fDlog, int32 fItemID) : COS_DlogItem_Uni(fDlog, fItemID) {}
  virtual void SetTitle(const char* fTitle) = 0;
  virtual int16 GetChecked() = 0;
  virtual void SetChecked(int16 fChecked) = 0;
};

class COS_DlogItem_Uni_Edit : public COS_DlogItem_Uni {
public:
  COS_DlogItem_Uni_Edit(COS_Dlog* fDlog, int32 fItemID) : COS_DlogItem_Uni(fDlog, fItemID) {}
  virtual void GetText(CString& fText) = 0;
  virtual void GetTextW(CWString& fText) = 0;
  virtual void GetTextUTF8(CString& fText) = 0;
  virtual void SetText(const char* fText) = 0;
  virtual void SetTextW(CWString& fText) = 0;
  virtual void SetTextUTF8(CString& fText) = 0;
  virtual void GetSel(int32* fStart, int32* fEnd) = 0;
  virtual void SetSel(int32 fStart, int32 fEnd) = 0;
  // Answers the stored position without asking the control; GetSel is the virtual query.
  int32 GetLastSelStart() const { return mSelStart; }
  int32 GetLastSelEnd() const { return mSelEnd; }

protected:
  // Both stay 0 until a derived class stores a selection here.
  int32 mSelStart = 0;
  int32 mSelEnd = 0;
};

// This interface only sets the text; it offers no way to read it back.
class COS_DlogItem_Uni_Text : public COS_DlogItem_Uni {
public:
  COS_DlogItem_Uni_Text(COS_Dlog* fDlog, int32 fItemID) : COS_DlogItem_Uni(fDlog, fItemID) {}
  virtual void SetText(const char* fText) = 0;
  virtual void SetTextW(CWString& fText) = 0;
};

class COS_DlogItem_Uni_Group : public COS_DlogItem_Uni {
public:
  COS_DlogItem_Uni_Group(COS_Dlog* fDlog, int32 fItemID) : COS_DlogItem_Uni(fDlog, fItemID) {}
  virtual void SetTitle(const char* fTitle) = 0;
};

class COS_DlogItem_Uni_Picture : public COS_DlogItem_Uni {
public:
  COS_DlogItem_Uni_Picture(COS_Dlog* fDlog, int32 fItemID) : COS_DlogItem_Uni(fDlog, fItemID) {}
  virtual void SetPictureID(int32 fResID) = 0;
  virtual void SetPictureFile(const char* fPath) = 0;
};

class COS_DlogItem_Uni_ProgressBar : public COS_DlogItem_Uni {
public:
  COS_DlogItem_Uni_ProgressBar(COS_Dlog* fDlog, int32 fItemID) : COS_DlogItem_Uni(fDlog, fItemID) {}
  // Takes maximum and value together, while SetValue changes the value alone.
  virtual void SetRange(int32 fMaximum, int32 fValue) = 0;
  virtual void SetValue(int32 fValue) = 0;
};
