#pragma once
// CInStyles (host object kind 30): the paragraph-style runs of the story of one text frame of
// the front document. A run never crosses the end of its story thread. Owned by its caller.
#include <vector>

#include "BridgeDocument.h"
#include "IOS_Application.h"
#include "UZFKObject.h"

class CInStyles : public IOS_Styles {
public:
  void Release() override { delete this; }
  int32 Reserved2(int32) override { return errNotImplemented; }
  int32 Reserved3(int32) override { return errNotImplemented; }
  int32 Reserved4(int32) override { return errNotImplemented; }
  int32 Reserved5(int32) override { return errNotImplemented; }
  int32 Reserved6(int32, int32, int32) override { return errNotImplemented; }
  int32 Reserved7(int32, int32, int32) override { return errNotImplemented; }
  int32 CollectStyleRuns(int32 fUID) override;
  int16 GetNextStyleRun(int32* fStart, int32* fEnd, IUNI_WStringInterface* fName) override;

private:
  struct StyleRun {
    PMString mName;
    int32 mStart, mEnd;
  };
  size_t mNext = 0;
  std::vector<StyleRun> mRuns;
};
