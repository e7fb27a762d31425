#pragma once
// Scripts of the program: one command per line, run from a thread timer so they go on inside
// modal loops (menus, alerts, the module's dialogs). A step that fails ends the run with exit
// code 2 and a journal line naming the script line. Lines are UTF-8. Commands:
//   open FILE | try-open FILE (one that does not open is journaled "skipped FILE: why")
//   save [FILE] | save-as FILE | save-all (every open document into its file; one that cannot
//   be written is journaled "not-saved FILE: why" and the others are still saved) | close
//   activate NAME (the exact file name, with or without extension, or the full path)
//   action ID | menu "Top:Item" | menu-state "Top:Item" | show-menu "Top" | close-menu
//   key "Ctrl+Shift+R"                    (an action's shortcut)
//   pump | wait MS | wait-window TITLE | wait-file FILE
//   click ID | set-text ID "text" | select ID ROW   (to the front dialog; ROW from 0)
//   answer-alert N | expect-alert "text"
//   select-items [UID ...] | select-text STORY START END   (in the front layout window; no UID deselects)
//   show-selection                         (journals the front window's selection)
//   drop X Y ["text"]                      (a simulated drop of text at the front window's client
//                                          point: the text-command hooks first, else into the text)
//   resize-panel "Title" WIDTH HEIGHT      (as a user drags the panel's corner)
//   undo | redo                           (the front document's last step)
//   copy | paste                          (Edit > Copy of the front window's selected frames
//                                          into the program's scrap, Edit > Paste of it there)
//   text-insert STORY AT "text" | text-delete STORY START END | text-cut STORY START END
//   text-copy STORY START END | text-paste STORY AT
//                                          (the front document's story, each an undo step; the
//                                          story's text is journaled: text STORY "...")
//   get-property TARGET "KVda" | set-property TARGET "KVda" VALUE
//                                          (TARGET: a UID of the front document, application or
//                                          preferences; the answer is journaled)
//   screenshot FILE [ZOOM]                 (the front layout window's view, drawn into a PNG; at a
//                                          zoom in percent, 5 to 400, the whole view at that zoom)
//   journal "text" | quit
#include <string>
#include <vector>

class ScriptRunner {
public:
  bool Load(const std::wstring& fPath, std::string& fError);
  void Start();
  bool Failed() const { return mFailed; }
  bool Running() const { return mRunning; }
  void RunNext();  // from the timer
  // Drops what the text commands copied (with the plug-ins' mementos) before the plug-ins go.
  void ForgetClipboard();

private:
  struct Step {
    int mLine;
    std::string mCommand;
    std::vector<std::string> mArgs;
  };
  // False with the reason when the step failed; a waiting step answers true with mWaiting set.
  bool Run(const Step& fStep, std::string& fWhy);
  void Fail(const Step& fStep, const std::string& fWhy);   // journals the step and quits
  std::wstring Resolve(const std::string& fPath) const;

  std::vector<Step> mSteps;
  std::wstring mFolder;
  size_t mNext = 0;
  bool mWaiting = false;
  size_t mRunIndex = 0;          // the step being run, newest first when steps nest
  size_t mWaitIndex = 0;         // the step that is waiting
  bool mRepeat = false;          // the step runs again after waiting
  unsigned long mWaitEnd = 0;    // when "wait" is over
  bool mFailed = false;
  bool mRunning = false;
};

extern ScriptRunner gScript;
