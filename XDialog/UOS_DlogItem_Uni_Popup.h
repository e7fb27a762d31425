/*
 * Declares the popup interface in two layers: virtual operations for the platform class, and plain
 * helpers that call them. The virtual ones take an index as given, while the text and value
 * getters among the helpers turn a negative index into the selection. Change detection rests on
 * the remembered index.
 */
#pragma once
// The popup (item type 8): a drop-down list of entries, each a text and a 32-bit value.
// Operations a platform does not offer report "Not Implemted" and answer 29015.
#include "UOS_DlogItem_Uni.h"
#include "UString.h"
#include "UWString.h"

class COS_DlogItem_Uni_Popup : public COS_DlogItem_Uni {
public:
  COS_DlogItem_Uni_Popup(COS_Dlog* fDlog, int32 fItemID);

  // These slots follow the item base's 33, and their order is part of the binary contract.
  virtual int16 Select(int32 fIndex);                                     // 1
  virtual int32 GetSelection();                                           // 2
  virtual int16 DeleteEntry(int32 fIndex);                                // 3
  virtual int32 GetEntryCount();                                          // 4
  virtual int32 AppendEntryW(CWString& fText);                            // 5
  virtual int32 AppendEntry(const char* fText);                           // 6
  virtual int16 SetEntryTextW(int32 fIndex, CWString& fText);             // 7
  virtual int16 SetEntryText(int32 fIndex, const char* fText);            // 8
  // The one operation without a default, so a platform class must implement it before it can be
  // instantiated.
  virtual int16 ReadEntryTextW(int32 fIndex, CWString& fText) = 0;        // 9
  virtual int16 ReadEntryText(int32 fIndex, CString& fText);              // 10
  virtual int16 SetEntryData(int32 fIndex, int32 fValue);                 // 11
  virtual int32 ReadEntryData(int32 fIndex);                              // 12
  virtual int16 AdjustDropWidth();                                        // 13

  void RememberValue() override { mRemembered = GetSelection(); }
  // Compares indexes, not contents: with 2 remembered, choosing 4 and then 2 again counts as
  // unchanged, and so does a new text for the selected entry.
  int16 ValueChanged() override { return GetSelection() != mRemembered; }
  int16 LoadValue(CB_LLArray* fTree, int32 fKey, int32 fDefault) override;
  int16 StoreValue(CB_LLArray* fTree, int32 fKey) override;
  // Entry values are 32-bit already, so both stores write the same thing.
  int16 StoreLong(CB_LLArray* fTree, int32 fKey) override { return StoreValue(fTree, fKey); }
  int32 NaturalHeight() override { return IsSmallFont() ? 13 : 15; }

  int32 AddEntry(const char* fText);
  void GetEntryText(CString& fText, int32 fIndex);   // -1: the selected entry
  void GetEntryTextW(CWString& fText, int32 fIndex);  // -1: the selected entry
  int32 GetEntryData(int32 fIndex);                  // -1: the selected entry
  int32 FindEntryByData(int32 fValue);
  int16 SelectEntryByData(int32 fValue);
  int32 SelectAndGetPrevious(int32 fIndex);
  void DeleteAllEntries();

protected:
  // Holds an index, not an entry value. It starts at -1, so any selection from 0 up counts as
  // changed until RememberValue runs.
  int32 mRemembered;
};
