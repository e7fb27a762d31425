/*
 * Declares one class per control kind, each putting concrete behaviour behind the virtual calls of
 * its base class, so that a dialog can work with an item without knowing its kind. Create takes
 * the text, flags, position and size in the same form for each of them. The kinds with a
 * user-editable value take a snapshot in RememberValue, and ValueChanged answers against it later.
 * Message handling is split in two: ParentMessage gets what arrived at the dialog's window,
 * WindowMessage what arrived at the control's own.
 */
#pragma once
// The simple item kinds on standard Win32 controls.
#include <windows.h>
#include "UOS_DlogItem_Uni_Simple.h"
#include "UString.h"

// Only pointers to the class appear below, so its name is enough here; code that uses the object
// got from GetPicture needs the full definition.
class COS_Picture;

class COS_DlogItem_W2K_Btn : public COS_DlogItem_Uni_Btn {
public:
  COS_DlogItem_W2K_Btn(COS_Dlog* fDlog, int32 fItemID);
  virtual ~COS_DlogItem_W2K_Btn();
  int16 Create(const char* fText, int32 fFlags, int32 fFlags2, int32 fTop, int32 fLeft,
               int32 fWidth, int32 fHeight) override;
  int16 LoadInitialValue() override;
  // IsSmallFont is asked at each call, so the answer follows the font. Both heights are 3 above
  // those of a check box or a text (14 against 11, 12 against 9), which matters when lining up a
  // mixed row.
  int32 NaturalHeight() override { return IsSmallFont() ? 12 : 14; }
  LRESULT ParentMessage(HWND fDlogWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam) override;
  int32 WindowMessage(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam,
                      LRESULT* fResult) override;
  void SetTitle(const char* fTitle) override;
  void SetDefault() override;
  void SetPicture(int32 fResID) override;
  HMENU GetMenu() override { return mMenu; }
  void ShowMenu() override;
  // Takes a bitmap for the owner-drawn face (the button owns it from then on); null: none.
  void SetBitmap(HBITMAP fBitmap);
  // Lends the handle: the button still owns it, so the caller must not delete it.
  HBITMAP GetBitmap() const { return mBitmap; }

private:
  void FreeBitmaps();
  // The structure comes with WM_DRAWITEM, which Windows sends to the parent of an owner-drawn
  // control. It and its device context are valid only while that message is handled, so keep
  // neither.
  void Draw(const DRAWITEMSTRUCT* fItem);

  // These are plain GDI handles with no destructor of their own: code that replaces or drops one
  // has to release the old bitmap explicitly.
  HBITMAP mBitmap;
  HBITMAP mMask;
  HBITMAP mGreyed;
  int32 mBitmapWidth;
  int32 mBitmapHeight;
  int16 mPressed;
  int16 mFocused;
  int16 mDisabled;
  int16 mIsDefault;
  int16 mMenuShowing;
  HMENU mMenu;
  CString mTooltipText;
};

class COS_DlogItem_W2K_Check : public COS_DlogItem_Uni_Check {
public:
  COS_DlogItem_W2K_Check(COS_Dlog* fDlog, int32 fItemID);
  int16 Create(const char* fText, int32 fFlags, int32 fFlags2, int32 fTop, int32 fLeft,
               int32 fWidth, int32 fHeight) override;
  void RememberValue() override { mRemembered = GetChecked(); }
  // Compares with the snapshot and keeps no history. Remembered as 1 and then unchecked, 0 != 1
  // gives 1; checked again, it gives 0, as if nothing had happened. RememberValue has to run first
  // for the answer to mean anything.
  int16 ValueChanged() override { return GetChecked() != mRemembered; }
  int16 LoadInitialValue() override;
  int16 LoadValue(CB_LLArray* fTree, int32 fKey, int32 fDefault) override;
  int16 StoreValue(CB_LLArray* fTree, int32 fKey) override;
  // A check state is already a number, so both store calls share one path and write the same
  // thing.
  int16 StoreLong(CB_LLArray* fTree, int32 fKey) override { return StoreValue(fTree, fKey); }
  int32 NaturalHeight() override { return IsSmallFont() ? 9 : 11; }
  void SetTitle(const char* fTitle) override;
  int16 GetChecked() override;
  void SetChecked(int16 fChecked) override;

private:
  int16 mRemembered;
};

class COS_DlogItem_W2K_Edit : public COS_DlogItem_Uni_Edit {
public:
  COS_DlogItem_W2K_Edit(COS_Dlog* fDlog, int32 fItemID);
  int16 Create(const char* fText, int32 fFlags, int32 fFlags2, int32 fTop, int32 fLeft,
               int32 fWidth, int32 fHeight) override;
  void RememberValue() override;
  int16 ValueChanged() override;
  int16 ItemHit(int32 fItemID, int32* fValue) override;
  int16 LoadInitialValue() override;
  int16 LoadText(CB_LLArray* fTree, int32 fKey, const char* fDefault) override;
  int16 LoadTextUTF8(CB_LLArray* fTree, int32 fKey, const char* fDefault) override;
  int16 StoreValue(CB_LLArray* fTree, int32 fKey) override;
  int16 StoreTextUTF8(CB_LLArray* fTree, int32 fKey) override;
  int16 StoreLong(CB_LLArray* fTree, int32 fKey) override;
  int32 NaturalHeight() override { return IsSmallFont() ? 11 : 13; }
  void GetText(CString& fText) override;
  void GetTextW(CWString& fText) override;
  void GetTextUTF8(CString& fText) override;
  void SetText(const char* fText) override;
  void SetTextW(CWString& fText) override;
  void SetTextUTF8(CString& fText) override;
  void GetSel(int32* fStart, int32* fEnd) override;
  void SetSel(int32 fStart, int32 fEnd) override;
  // The text's number (at most 256 characters read, converted like atol).
  int32 GetLong();

private:
  void SetWide(const wchar_t* fText);
  CString mRemembered;
};

// Overrides neither RememberValue nor ValueChanged, so the base class's answers stand for a text.
class COS_DlogItem_W2K_Text : public COS_DlogItem_Uni_Text {
public:
  COS_DlogItem_W2K_Text(COS_Dlog* fDlog, int32 fItemID) : COS_DlogItem_Uni_Text(fDlog, fItemID) {}
  int16 Create(const char* fText, int32 fFlags, int32 fFlags2, int32 fTop, int32 fLeft,
               int32 fWidth, int32 fHeight) override;
  int16 LoadInitialValue() override;
  int32 NaturalHeight() override { return IsSmallFont() ? 9 : 11; }
  void SetText(const char* fText) override;
  void SetTextW(CWString& fText) override;
};

class COS_DlogItem_W2K_Group : public COS_DlogItem_Uni_Group {
public:
  COS_DlogItem_W2K_Group(COS_Dlog* fDlog, int32 fItemID) : COS_DlogItem_Uni_Group(fDlog, fItemID) {}
  int16 Create(const char* fText, int32 fFlags, int32 fFlags2, int32 fTop, int32 fLeft,
               int32 fWidth, int32 fHeight) override;
  int16 LoadInitialValue() override;
  int32 WindowMessage(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam,
                      LRESULT* fResult) override;
  void SetTitle(const char* fTitle) override;
};

class COS_DlogItem_W2K_Picture : public COS_DlogItem_Uni_Picture {
public:
  COS_DlogItem_W2K_Picture(COS_Dlog* fDlog, int32 fItemID);
  virtual ~COS_DlogItem_W2K_Picture();
  int16 Create(const char* fText, int32 fFlags, int32 fFlags2, int32 fTop, int32 fLeft,
               int32 fWidth, int32 fHeight) override;
  int16 LoadInitialValue() override;
  int32 WindowMessage(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam,
                      LRESULT* fResult) override;
  void SetPictureID(int32 fResID) override;
  void SetPictureFile(const char* fPath) override;
  // Returns the member pointer itself, not a copy, so the caller sees the same object that the
  // item holds.
  COS_Picture* GetPicture() const { return mPicture; }

private:
  void TakePicture(COS_Picture* fPicture);
  void Paint(HWND fWindow, HDC fPrintDC);
  COS_Picture* mPicture;
};

class COS_DlogItem_W2K_ProgressBar : public COS_DlogItem_Uni_ProgressBar {
public:
  COS_DlogItem_W2K_ProgressBar(COS_Dlog* fDlog, int32 fItemID);
  int16 Create(const char* fText, int32 fFlags, int32 fFlags2, int32 fTop, int32 fLeft,
               int32 fWidth, int32 fHeight) override;
  void SetRange(int32 fMaximum, int32 fValue) override;
  void SetValue(int32 fValue) override;

private:
  int32 Scaled(int32 fValue) const;
  // The value has a meaning only against the maximum: 50 is half of 100 but a quarter of 200. This
  // is why SetRange takes both together.
  int32 mMaximum;
  int32 mValue;
};
