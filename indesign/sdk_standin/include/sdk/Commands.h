#pragma once
// Commands: a boss with ICommand, an item list, a target database and a name. Processing
// clears the global error first; a command is done at once or scheduled for idle time.
#include "IDataBase.h"
#include "K2Vector.h"
#include "LayoutRT.h"
#include "PMString.h"

// An item reference: (database, UID). Invalid: no database or kInvalidUID.
struct UIDRef {
  IDataBase* mDataBase = nullptr;
  UID mUID = kInvalidUID;
  bool IsValid() const { return mDataBase && mUID != kInvalidUID; }
  bool operator==(const UIDRef& o) const { return mDataBase == o.mDataBase && mUID == o.mUID; }
};

struct UIDList {
  IDataBase* mDataBase = nullptr;
  K2Vector<UID> mUIDs;
  UIDList() {}
  explicit UIDList(IDataBase* fDataBase) : mDataBase(fDataBase) {}
};

class ICommand : public IPMUnknown {
public:
  virtual void SetItemList(const UIDList& fList) = 0;
  virtual const UIDList& GetItemList() const = 0;
  virtual void Execute() = 0;  // Do, then DoNotify
  virtual PMString GetName() = 0;
  // A processed command stays with its document's undo step. Undoing the step calls Undo on its
  // commands, last first, before the document is put back; redoing it calls Redo, first first,
  // after the document was put back.
  virtual void Undo() = 0;
  virtual void Redo() = 0;
};

// The base plug-ins derive from: Do and CreateName are theirs, Undo and Redo where the document's
// own undo does not cover all the command did.
class LAYOUTRT_API Command : public CPMUnknown<ICommand> {
public:
  explicit Command(IBoss* fBoss);
  void SetItemList(const UIDList& fList) override;
  const UIDList& GetItemList() const override;
  void Execute() override;
  PMString GetName() override;
  void Undo() override {}
  void Redo() override {}

protected:
  virtual void Do() = 0;
  virtual void DoNotify() {}
  virtual PMString* CreateName() { return nullptr; }

private:
  UIDList mItems;
};

// Host implementation 0x100D: the one object a command or another boss refers to.
class IUIDData : public IPMUnknown {
public:
  virtual void Set(IDataBase* fDoc, UID fUID) = 0;
  virtual IDataBase* GetItemDataBase() = 0;  // null until set
  virtual UID GetItemUID() = 0;
};

class LAYOUTRT_API CmdUtils {
public:
  static ICommand* CreateCommand(ClassID fClass);  // a reference added, or null
  [[nodiscard]] static ErrorCode ProcessCommand(ICommand* fCommand);
  // Queued for idle time; the queue keeps a reference.
  [[nodiscard]] static ErrorCode ScheduleCommand(ICommand* fCommand, int32_t fPriority);
  // Document changes between Begin and End are one undo step of that name; nested sequences
  // merge. End rolls the whole step back when the global error code is not 0 by then.
  static void BeginCommandSequence(IDataBase* fDoc, const PMString& fName);
  static void EndCommandSequence();
};

// The change broadcast (utilities 0x2C2F): observers of the listed items' subjects and of their
// document's subject hear the change for the protocol, with the changer.
class LAYOUTRT_API ChangeUtils {
public:
  static void Broadcast(const UIDList& fItems, ClassID fChange, PMIID fProtocol, void* fChangedBy);
};

class LAYOUTRT_API ErrorUtils {
public:
  [[nodiscard]] static ErrorCode PMGetGlobalErrorCode();
  static void PMSetGlobalErrorCode(ErrorCode fCode);
};
