#pragma once
// A document's swatches. The document's workspace (its <workspace> element) carries the swatch
// list (7938); each swatch is a boss of the document with a name (332). Colour swatches are of
// class 7941, tints of 21763, gradients and mixed inks of classes of their own. The program's
// reserved swatches are in the list but not listed to the user. The active workspace is the
// front document's, the session's while no document is open.
#include "../IDataBase.h"
#include "../LayoutRT.h"
#include "../PMString.h"

namespace hostswatchiid {
constexpr PMIID kSwatchList(7938);
constexpr PMIID kSwatchName(332);
}  // namespace hostswatchiid

namespace hostswatchclass {
constexpr ClassID kDocumentWorkspace(0x1B06);
constexpr ClassID kColour(7941);
constexpr ClassID kTint(21763);
constexpr ClassID kGradient(0x1B07);
constexpr ClassID kMixedInk(0x1B08);
}  // namespace hostswatchclass

// 7938 on a workspace: the swatches in the order the file gives them.
class ISwatchList : public IPMUnknown {
public:
  virtual int32_t Count() = 0;
  virtual UID At(int32_t fIndex) = 0;  // kInvalidUID beyond the list
};

// 332 on swatches.
class ISwatchName : public IPMUnknown {
public:
  virtual PMString GetName() = 0;
  virtual bool16 IsListed() = 0;  // false for the program's reserved swatches
};

class LAYOUTRT_API WorkspaceUtils {
public:
  // That interface of the active workspace (a reference added); null when it has none, or when
  // the front document has no workspace.
  static IPMUnknown* QueryActiveWorkspace(PMIID fIID);
};
