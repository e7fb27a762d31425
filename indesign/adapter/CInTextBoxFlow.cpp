// The frame operations of CInTextBox: fitting a frame's height to its text, threading, and the
// automatic flow of a story onto new pages. Each is one command sequence, rolled back when a
// step fails. This program's frames are never rotated and keep nothing a direct fit could
// disturb, so a frame is always fitted where it is, never through a copy.
#include <cmath>

#include "BridgeCommands.h"
#include "BridgeGeometry.h"
#include "BridgeItems.h"
#include "CInSpecial.h"
#include "CInSpreadAndPages.h"
#include "CInTextBox.h"
#include "CIndesignMain.h"
#include "IUNI_ModuleHooks.h"
#include "sdk/doc/Document.h"

namespace {

const double kTolerance = 1e-8;
const int32 kFitKeepTop = 0x02;
const int32 kFlowFlag = 0x10, kFlowTargetFlag = 0x20;
const int32 kMaxFlowPages = 500;
const int32 kMaxGrowthTries = 101;
const double kGrowthStep = 24.0, kSmallestStep = 0.49999999, kBalanceStep = 0.1;

bool Same(double fA, double fB) { return std::fabs(fA - fB) < kTolerance; }

// Runs the steps inside one command sequence: all of them stay, or none does.
template <class Steps>
bool InSequence(IDataBase* fDoc, const char* fName, Steps fSteps) {
  CommandSequenceGuard sequence(kFailure);
  sequence.Begin(fDoc, fName);
  bool done = fSteps();
  sequence.SetCode(done ? kSuccess : kFailure);
  return done;
}

}  // namespace

int16 CInTextBox::FitsInColumns(const K2Vector<WaxLine>& fLines, double fHeight, int32 fColumns) {
  if (fColumns <= 0) return 0;
  size_t i = 0;
  for (int32 c = 0; c < fColumns && i < fLines.size(); ++c) {
    double remaining = fHeight;
    for (bool opening = true; i < fLines.size(); opening = false) {
      double need = opening ? fLines[i].mOpening : fLines[i].mFollowing;
      if (remaining - need < -kTolerance) break;
      remaining -= need;
      ++i;
      if (remaining <= kTolerance) break;
    }
  }
  return i == fLines.size() ? 1 : 0;
}

bool CInTextBox::Bounds(PMRect& fFrame, PMRect& fPage) const {
  return GetItemBounds(mFrame, fFrame) && GetItemBounds({mFrame.mDataBase, PageOfItem(mFrame)}, fPage);
}

int16 CInTextBox::SetFrameHeight(double fHeight) {
  PMRect frame;
  if (!GetItemBounds(mFrame, frame)) return 1;
  return ResizeItem(mFrame, frame.Width(), fHeight) == kSuccess ? 0 : 1;
}

int32 CInTextBox::ColumnCount() const {
  int32 columns = 0;
  for (UID frame : TextUtils::FramesOfStory(mStory.mDataBase, mStory.mUID)) {
    InterfacePtr<ITextFrame> text(QueryOn<ITextFrame>({mFrame.mDataBase, GetTextContentUID({mFrame.mDataBase, frame})}, hosttextiid::kTextFrame));
    columns += text ? text->GetColumnCount() : 0;
  }
  return columns;
}

// Grows the frame in 24-point steps, halved once the text fits, down to the page's bottom.
void CInTextBox::GrowFrameToText() {
  PMRect frame, page;
  if (!IsOverset() || !Bounds(frame, page)) return;
  double step = kGrowthStep, height = frame.Height(), most = page.mBottom - frame.mTop;
  for (int32 tries = 0; tries < kMaxGrowthTries; ++tries) {
    double candidate = height + step < most - kTolerance ? height + step : most;
    if (SetFrameHeight(candidate) != 0 || Same(candidate, most)) return;
    if (IsOverset()) {
      height += step;
    } else {
      if (step < kSmallestStep) return;
      step *= 0.5;
    }
  }
}

// The columns share the lines evenly: the least height (in tenths of a point above the mean)
// at which every line finds a column. No height up to the page's holds them: 1.
int16 CInTextBox::BalanceColumns() {
  PMRect frame, page;
  if (!Bounds(frame, page) || SetFrameHeight(page.Height()) != 0) return 1;
  K2Vector<WaxLine> lines = TextUtils::ComposedLines(mStory.mDataBase, mStory.mUID);
  double total = 0;
  for (const WaxLine& line : lines) total += line.mOpening;
  int32 columns = ColumnCount();
  if (columns <= 0) return 1;
  double height = std::trunc(total) / columns;
  while (!FitsInColumns(lines, height, columns)) {
    height += kBalanceStep;
    if (height > page.Height() + kTolerance) return 1;
  }
  if (SetFrameHeight(height) != 0) return 1;
  GrowFrameToText();
  return 0;
}

// One frame: first as tall as the page allows, then fitted; a story that is still overset
// keeps the page's bottom.
bool CInTextBox::FitSingleFrame(const PMRect& fOld, const PMRect& fPage) {
  InterfacePtr<ITextModel> model(QueryTextModel());
  if (!model) return false;
  bool extend = model->TotalLength() > 1;
  PMRect extended;
  if (extend && (SetFrameHeight(fPage.mBottom - fOld.mTop) != 0 || !GetItemBounds(mFrame, extended))) return false;
  if (TextUtils::FitFrameToText(mFrame.mDataBase, mFrame.mUID) != kSuccess) return false;
  PMRect now;
  if (!extend || !GetItemBounds(mFrame, now)) return true;
  if (IsOverset()) return SetFrameHeight(fPage.mBottom - fOld.mTop) == 0;
  if (Same(now.mBottom, extended.mBottom) && Same(now.mTop, extended.mTop)) return SetFrameHeight(fOld.Height()) == 0;
  return true;
}

// Without flag 2 the bottom edge stays where it was, with it the top edge.
int16 CInTextBox::FitFrameToText(int32 fFlags) {
  PMRect old, page;
  if (!mStory.IsValid() || !Bounds(old, page)) return -1;
  bool done = InSequence(mStory.mDataBase, "Fit Frame to Text", [&] {
    if (!(ColumnCount() > 1 ? BalanceColumns() == 0 : FitSingleFrame(old, page))) return false;
    PMRect now;
    if (!GetItemBounds(mFrame, now)) return false;
    UIDList frame(mFrame.mDataBase);
    frame.mUIDs.push_back(mFrame.mUID);
    if ((!Same(now.mLeft, old.mLeft) || !Same(now.mTop, old.mTop)) &&
        MoveItemsBy(frame, old.mLeft - now.mLeft, old.mTop - now.mTop) != kSuccess)
      return false;
    return (fFlags & kFitKeepTop) || MoveItemsBy(frame, 0, old.Height() - now.Height()) == kSuccess;
  });
  return done ? 0 : -1;
}

// The target is checked before its text goes, and clearing and threading are one step.
int16 CInTextBox::LinkToFrame(int32 fUID) {
  CInTextBox target;
  if (!mStory.IsValid() || target.AttachBox(fUID) != 0 || target.Story() == mStory) return -1;
  InterfacePtr<ITextModel> model(target.QueryTextModel());
  if (!model || model->TotalLength() != model->PrimaryLength()) return -1;
  bool done = InSequence(mStory.mDataBase, "Thread", [&] {
    return target.ClearText() == 0 && TextUtils::ThreadFrames(mStory.mDataBase, mFrame.mUID, target.Frame().mUID) == kSuccess;
  });
  return done ? 0 : -1;
}

UID CInTextBox::FirstFrameOfStory(const UIDRef& fFrame) {
  K2Vector<UID> frames = TextUtils::FramesOfStory(fFrame.mDataBase, StoryRefOfFrame(fFrame).mUID);
  return frames.empty() ? kInvalidUID : frames.front();
}

UID CInTextBox::LastFrameOfStory(const UIDRef& fFrame) {
  K2Vector<UID> frames = TextUtils::FramesOfStory(fFrame.mDataBase, StoryRefOfFrame(fFrame).mUID);
  return frames.empty() ? kInvalidUID : frames.back();
}

// Frame fFrom threaded into each frame of the story of fStoryFrame in turn.
int16 CInTextBox::LinkFrameChain(const UIDRef& fFrom, const UIDRef& fStoryFrame) {
  K2Vector<UID> frames = TextUtils::FramesOfStory(fStoryFrame.mDataBase, StoryRefOfFrame(fStoryFrame).mUID);
  UID from = fFrom.mUID;
  for (UID next : frames) {
    CInTextBox box;
    if (box.AttachBox(static_cast<int32>(from)) != 0 || box.LinkToFrame(static_cast<int32>(next)) != 0) return -1;
    from = next;
  }
  return 0;
}

// The first frame on the page that the module flags as a flow target (and as flowing).
UID CInTextBox::FlowTargetOnPage(int32 fPage) {
  CInSpecial items;
  if (items.StartPageItems(fPage, fPage, 1, 0x21) != 0) return kInvalidUID;
  while (items.NextPageItem() == 1) {
    int32 flags = 0;
    int32 uid = items.GetPageItem();
    if (mHooks->GetValue(uid, &flags) != 0 && (flags & (kFlowFlag | kFlowTargetFlag)) == (kFlowFlag | kFlowTargetFlag))
      return static_cast<UID>(uid);
  }
  return kInvalidUID;
}

// New pages of the frame's master, each threading the story into the flow target the module
// names on it, until the story fits. All pages are one step: a page without a flow target, a
// failed step or the 500th page takes every added page back and answers -1.
int16 CInTextBox::AutoFlowText() {
  int32 flags = 0;
  IUNI_ModuleHooks* hooks = Hooks();
  if (!hooks || !mFrame.IsValid() || hooks->GetValue(static_cast<int32>(mFrame.mUID), &flags) == 0) return -1;
  if (!(flags & kFlowFlag)) return 0;
  InterfacePtr<ITextModel> model(QueryTextModel());
  CInSpreadAndPages pages;
  if (!model || pages.AttachDocument(DocumentUtils::HandleOf(mFrame.mDataBase)) != 0) return -1;
  if (mMasterNames.empty()) {
    PMString name;
    if (CInSpreadAndPages::GetMasterNameOfItemPage(mFrame, name) != 0) return -1;
    mMasterNames.push_back(name);
  }
  bool done = InSequence(mStory.mDataBase, "Flow Text", [&] {
    for (int32 added = 0; IsOverset(); ++added) {
      UIDRef last{mFrame.mDataBase, LastFrameOfStory(mFrame)};
      int32 page = CInSpreadAndPages::GetPageIndex(PageOfItem(last)) + 1;
      if (!last.IsValid() || page < 1 || pages.ShowPage(page) != 0 || added >= kMaxFlowPages) return false;
      std::string master = mMasterNames[static_cast<size_t>(added) % mMasterNames.size()].GetCString();
      UIDRef newPage;
      if (pages.AddPage(master.c_str(), 0) != 0 || pages.FindPage(pages.GetCurrentPage(), nullptr, &newPage, nullptr) != 0 ||
          pages.OverrideFlaggedMasterItems(newPage) != 0)
        return false;
      UIDRef target{mFrame.mDataBase, FlowTargetOnPage(pages.GetCurrentPage())};
      if (!target.IsValid() || LinkFrameChain(last, {mFrame.mDataBase, FirstFrameOfStory(target)}) != 0) return false;
    }
    return true;
  });
  return done ? 0 : -1;
}
