#pragma once
// The bridge helpers of the front document and the program's host access: the front document,
// its window's data, the session's preferences and utilities, and interface queries on items.
// A name beginning with Query hands out a reference the caller releases (QueryOn,
// QueryLocalePreferences, QueryHostUtilities, QueryActiveWorkspace), but for three that keep the
// names their callers know them by though they answer a value or a borrowed pointer, as their
// comments say: QueryFrontLayoutData, QueryFrontLayoutView and QueryObjectPreferences. The others
// hand out values or borrowed pointers. None keeps state between calls.
#include "UZFKTypes.h"
#include "sdk/Commands.h"
#include "sdk/IPMUnknown.h"
#include "sdk/layout/Layout.h"

class IDocument;
class IUILocalePrefs;

// The front document's object (a reference added), null when none is open. Inside CInDocument
// its operation of that name, which answers a handle, hides this one.
IDocument* GetFrontDocument();
IDataBase* FrontDocumentDataBase();
UIDRef FrontDocumentRef();     // (front database, UID 1), or invalid when none is open
UIDRef FrontItemRef(int32 fUID);  // the UID in the front document; kInvalidUID when none is open
bool IsOpenDocument(IDataBase* fDoc);  // the database is one of the open documents'
// The page the front layout window shows, numbered from 1 in the page list; 0 when the list
// does not hold it, -1 without a front document or page list.
int32 CurrentPageNumber();
UIDRef FrontPageRef(int32 fNumber);  // page 1, 2 ... of the front document's page list; invalid when none
// The front layout window's data: its document and the page it shows (the program keeps no
// separate window object: the document stands for its window). Empty without a front document.
struct FrontLayoutData {
  IDataBase* mDataBase = nullptr;
  UID mPage = kInvalidUID;
};
FrontLayoutData QueryFrontLayoutData();
// The front layout view: the program's view operations take the document whose window it is (a
// document without a window takes the screen as its view); null without a front document. The
// database is borrowed, no reference added.
IDataBase* QueryFrontLayoutView();
IUILocalePrefs* QueryLocalePreferences();  // the session's user-interface locale, a reference added, or null
// The program's utility interface of that number (a reference added), or null when the program
// has none of it: this program numbers only its widget utilities (0x682) and keeps every other
// utility (layout windows, selection, transformation, grouping ...) as plain functions, which
// the helpers call, so those numbers answer null.
IPMUnknown* QueryHostUtilities(PMIID fID);
// The page-arrangement preference (1301) of the object's document: the value itself, as the
// program keeps its preferences as values; 0 without a document.
int32 QueryObjectPreferences(const UIDRef& fObject);
// That interface of the active workspace (a reference added), or null.
IPMUnknown* QueryActiveWorkspace(PMIID fIID);
// The interface of the item (a reference added), null when the reference has no database.
template <class T>
T* QueryOn(const UIDRef& fRef, PMIID fIID) {
  return fRef.mDataBase && fRef.mUID != kInvalidUID ? static_cast<T*>(fRef.mDataBase->Instantiate(fRef.mUID, fIID)) : nullptr;
}
