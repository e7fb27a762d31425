// The documents' swatches: the <workspace> element's <swatch> elements, read as they are asked.
#include "sdk/doc/Swatches.h"

#include <cstring>

#include "core/HostState.h"
#include "core/XmlElements.h"
#include "doc/LayoutDocument.h"
#include "core/ObjectModel.h"
#include "sdk/Session.h"
#include "sdk/doc/Document.h"

namespace rt {

namespace {

// Serves swatch lists and names straight from the document's XML, and picks the workspace that
// callers should ask. The list object sits on the workspace element and gives out swatch UIDs; the
// name object sits on a single swatch. Both find their node through their boss's UID on each call
// and keep no copy, so edits to the XML show at once. Registration ties these objects to their
// classes and has to run before those classes can supply them.
mxml_node_t* WorkspaceNode(IDataBase* fDoc) { return Child(NodeOf(fDoc, kDocumentRootUID), "workspace"); }

std::vector<mxml_node_t*> Swatches(mxml_node_t* fWorkspace) {
  std::vector<mxml_node_t*> out;
  for (mxml_node_t* s = mxmlGetFirstChild(fWorkspace); s; s = mxmlGetNextSibling(s))
    if (mxmlGetType(s) == MXML_ELEMENT && strcmp(mxmlGetElement(s), "swatch") == 0) out.push_back(s);
  return out;
}

class SwatchListImpl : public CPMUnknown<ISwatchList> {
public:
  using CPMUnknown::CPMUnknown;
  int32_t Count() override { return static_cast<int32_t>(Swatches(Node()).size()); }
  // Scans the elements again on each call, so an index holds only until swatches are added,
  // removed or moved. An index out of range, negative ones included, gives kInvalidUID.
  UID At(int32_t fIndex) override {
    std::vector<mxml_node_t*> all = Swatches(Node());
    return fIndex >= 0 && fIndex < static_cast<int32_t>(all.size()) ? AttrUID(all[static_cast<size_t>(fIndex)], "uid") : kInvalidUID;
  }

private:
  mxml_node_t* Node() const { return NodeOf(GetDataBase(), fBoss->GetUID()); }
};

class SwatchNameImpl : public CPMUnknown<ISwatchName> {
public:
  using CPMUnknown::CPMUnknown;
  PMString GetName() override {
    std::string utf8 = AttrText(NodeOf(GetDataBase(), fBoss->GetUID()), "name");
    // With length -1 the count includes the closing null: "Red" gives 4, and the resize below cuts
    // it to 3. If the conversion fails, n is 0 and the one-character buffer shrinks to an empty
    // name.
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring wide(n > 0 ? static_cast<size_t>(n) : 1, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &wide[0], n);
    wide.resize(wide.size() - 1);
    return PMString(wide);
  }
  bool16 IsListed() override { return AttrText(NodeOf(GetDataBase(), fBoss->GetUID()), "reserved") != "1"; }
};

}  // namespace

// The match is exact, and any unknown kind falls through to mixed ink.
ClassID SwatchClassOf(const std::string& fKind) {
  if (fKind == "colour") return hostswatchclass::kColour;
  if (fKind == "tint") return hostswatchclass::kTint;
  if (fKind == "gradient") return hostswatchclass::kGradient;
  return hostswatchclass::kMixedInk;
}

void RegisterSwatchClasses() {
  Registry& r = Registry::Get();
  const ImplementationID list(0x3C10), name(0x3C11);
  r.RegisterImpl(MakeImpl<SwatchListImpl>(list.Get()));
  r.RegisterImpl(MakeImpl<SwatchNameImpl>(name.Get()));
  r.DefineClass(hostswatchclass::kDocumentWorkspace, kInvalidClass);
  r.AddPair(hostswatchclass::kDocumentWorkspace, hostswatchiid::kSwatchList, list);
  using namespace hostswatchclass;
  // Covers every class SwatchClassOf can return; a new kind needs adding in both places.
  for (ClassID swatch : {kColour, kTint, kGradient, kMixedInk}) {
    r.DefineClass(swatch, kInvalidClass);
    r.AddPair(swatch, hostswatchiid::kSwatchName, name);
  }
}

}  // namespace rt

using namespace rt;

IPMUnknown* WorkspaceUtils::QueryActiveWorkspace(PMIID fIID) {
  IDataBase* front = DocumentUtils::Front();
  if (front) {
    mxml_node_t* workspace = WorkspaceNode(front);
    // A front document without a workspace gives null; the session's workspace is used only when
    // no document is in front.
    return workspace ? front->Instantiate(AttrUID(workspace, "uid"), fIID) : nullptr;
  }
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  return workspace ? workspace->QueryInterface(fIID) : nullptr;
}
