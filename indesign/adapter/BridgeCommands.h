#pragma once
// The bridge helpers that run the program's commands: item commands, delete, group and ungroup,
// the item setting, the one intercepted action, and the command sequences that make a multi-step
// change one undo step.
#include "BridgeDocument.h"

// The program's error code, 1 when the class makes no command; the resulting items go to fOut
// when given.
[[nodiscard]] ErrorCode ProcessItemCommand(ClassID fClass, const UIDList& fItems, UIDList* fOut);
// The program's delete command (3842) on the list, one undo step: 0, or -1 (nothing deleted).
[[nodiscard]] ErrorCode ProcessListCommand3842(const UIDList& fItems);
// Groups the items and selects the group: 0; 1 when they may not be grouped or the group cannot
// be selected; the command's error when it fails.
[[nodiscard]] ErrorCode GroupItems(const UIDList& fItems);
// Ungroups the listed groups and selects their items (into fOut too, each group's last first):
// the selection's answer; 1 when the list holds no group; the command's error when it fails.
// The program has no follow-up to an ungroup.
[[nodiscard]] ErrorCode UngroupItems(const UIDList& fItems, UIDList* fOut);
// The one program action the plug-in intercepts, and the request code the module is asked with.
int16 IsInterceptedAction(ActionID fAction);
int32 InterceptedActionCode(ActionID fAction);

// A multi-step change as one undo step: End sets the global error code to the stored code, so
// a failed change is rolled back whole.
class CommandSequenceGuard {
public:
  explicit CommandSequenceGuard(ErrorCode fCode) : mCode(fCode) {}
  ~CommandSequenceGuard() { End(); }
  CommandSequenceGuard(const CommandSequenceGuard&) = delete;
  CommandSequenceGuard& operator=(const CommandSequenceGuard&) = delete;
  void Begin(IDataBase* fDoc, const char* fName);
  void SetCode(ErrorCode fCode) { mCode = fCode; }
  void End();

private:
  ErrorCode mCode;
  bool mOpen = false;
};

// A change made only to see what comes of it: always taken back whole, and at its end the global
// error code is the caller's again, since that roll-back is no error of the caller's.
class TrialSequence {
public:
  TrialSequence(IDataBase* fDoc, const char* fName);
  ~TrialSequence() { End(); }
  TrialSequence(const TrialSequence&) = delete;
  TrialSequence& operator=(const TrialSequence&) = delete;
  void End();

private:
  CommandSequenceGuard mSequence{kFailure};
  ErrorCode mCallersCode;
  bool mOpen = true;
};
