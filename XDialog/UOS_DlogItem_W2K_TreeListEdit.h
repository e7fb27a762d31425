#pragma once
// The tree list's two short-lived in-place editors: a text editor ("EDIT", id 6001) for text
// and tree-text cells, a drop-down editor ("ComboBox", id 6000) for popup cells. Each makes
// its control over the cell as a child of the list window, runs its own message loop until
// the user commits or cancels, reports a commit to the dialog as an end-of-label-edit list
// notification, destroys its control and deletes itself. The list may end a running editor
// without commit (Cancel) when the edited row leaves the view or the list goes.
#include "UOS_DlogItem_Uni.h"

class COS_TreeListNode;

class COS_TreeListEditor : public COS_DlogItem_Uni {
public:
  COS_TreeListEditor(COS_Dlog* fDlog, int32 fControlID, int32 fRow, int32 fColumn);
  // Ends the editor without commit; its loop returns with the next message.
  void Cancel();

protected:
  // Gives the control the list's font, the focus and this object's window procedure, then runs
  // the loop until the editor is done; destroys the control afterwards.
  void RunLoop(HWND fList);
  void Finish();
  // Sends the end-of-edit notification with the text (wide for the text editor).
  void Notify(const void* fText, int32 fLength);

  HWND mList;
  int32 mRow;
  int32 mColumn;
  int16 mDone;
};

class COS_DlogItem_W2K_TreeListEdit : public COS_TreeListEditor {
public:
  COS_DlogItem_W2K_TreeListEdit(COS_Dlog* fDlog, int32 fRow, int32 fColumn);
  // 1 after the edit, 0 when the control cannot be made; the object is gone either way.
  int16 Run(HWND fList, const RECT& fCell, const uchar16* fText, int16* fChanged);
  int32 WindowMessage(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam, LRESULT* fResult) override;

private:
  void Commit();
  int16* mChanged;
};

class COS_DlogItem_W2K_TreeListCombo : public COS_TreeListEditor {
public:
  COS_DlogItem_W2K_TreeListCombo(COS_Dlog* fDlog, int32 fRow, int32 fColumn);
  // 1 after the edit, 0 when the control cannot be made; the object is gone either way.
  int16 Run(HWND fList, const RECT& fCell, intptr_t fValue, COS_TreeListNode* fRow, int32 fColumn);
  int32 WindowMessage(HWND fWindow, UINT fMessage, WPARAM fWParam, LPARAM fLParam, LRESULT* fResult) override;
  void AddEntry(const char* fText, intptr_t fValue);
  intptr_t GetChosen() const { return mChosen; }

private:
  void Commit();
  intptr_t mChosen;
};
