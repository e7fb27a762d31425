// The virtual slot orders that other module files call through: pinned here, so a reordered
// declaration fails the build's tests instead of a host at run time.
#include <gtest/gtest.h>

#include <cstring>

#include "IUNI_Handle.h"
#include "IUNI_ModuleHooks.h"
#include "IUNI_PointerList.h"
#include "IWIN_LibraryLoader.h"
#include "UAppMain.h"

namespace {

// The vtable slot of a virtual member function (g++: the member pointer holds 1 + the byte offset).
template <class M>
long Slot(M fMember) {
  // Under the g++ layout the first word of a virtual member pointer is 1 plus the byte offset in
  // the vtable, and the second adjusts the this pointer. With 4-byte pointers a first word of 9
  // gives (9 - 1) / 4 = slot 2; with 8-byte pointers 17 gives the same. No object is needed, so
  // abstract classes can be measured too.
  uintptr_t words[2];
  // Stops the build under a compiler whose member pointers have another size, where the copy below
  // would misread them.
  static_assert(sizeof(M) == sizeof words, "a virtual member pointer is two words");
  memcpy(words, &fMember, sizeof words);
  // For a non-virtual function the first word is its address, which g++ keeps even on x86, so bit
  // 0 tells the two apart. The check reports without stopping, and the slot returned for such a
  // function is meaningless.
  EXPECT_EQ(words[0] & 1, 1u) << "not a virtual function";
  return (long)((words[0] - 1) / sizeof(void*));
}

// One row of a table. Slot measures mActual while the table is built; mExpected is written out by
// hand and is the fixed order, so it must not be changed just to make a failing row pass.
struct SlotCase {
  const char* mName;
  long mActual;
  long mExpected;
};

// Uses EXPECT, so one run lists every row that moved. A virtual function inserted in a class
// shifts the later ones by one, so the lowest failing slot points to the place of the change.
void ExpectSlots(const std::vector<SlotCase>& fCases) {
  for (const SlotCase& c : fCases) EXPECT_EQ(c.mActual, c.mExpected) << c.mName;
}

}  // namespace

// The destructor takes two slots (21 and 22) between WriteModulePreferences and GetModuleName.
TEST(SlotOrder, ApplicationObject) {
  // Slots 0 to 35 are covered without a gap: 34 functions plus the destructor's two entries, which
  // is why WriteModulePreferences at 20 is followed by GetModuleName at 23. g++ emits one entry
  // that destroys the object and one that also frees it. Moving the destructor to the end would
  // shift the rows from GetModuleName on by two. A row compiles only if the member is accessible
  // and its name isn't overloaded in the class.
  ExpectSlots({{"Exit", Slot(&CAppMain::Exit), 0},
               {"Terminate", Slot(&CAppMain::Terminate), 1},
               {"Start", Slot(&CAppMain::Start), 2},
               {"UpdateMenus", Slot(&CAppMain::UpdateMenus), 3},
               {"DoMenuCommand", Slot(&CAppMain::DoMenuCommand), 4},
               {"SetLanguage", Slot(&CAppMain::SetLanguage), 5},
               {"Idle", Slot(&CAppMain::Idle), 6},
               {"HostActionRequest", Slot(&CAppMain::HostActionRequest), 7},
               {"PreferencesRead", Slot(&CAppMain::PreferencesRead), 8},
               {"NewObject", Slot(&CAppMain::NewObject), 9},
               {"NewObjectForHost", Slot(&CAppMain::NewObjectForHost), 10},
               {"NewDialog", Slot(&CAppMain::NewDialog), 11},
               {"ShowAbout", Slot(&CAppMain::ShowAbout), 12},
               {"OpenDialogInWindow", Slot(&CAppMain::OpenDialogInWindow), 13},
               {"DocumentEvent", Slot(&CAppMain::DocumentEvent), 14},
               {"Shutdown", Slot(&CAppMain::Shutdown), 15},
               {"OpenDocument", Slot(&CAppMain::OpenDocument), 16},
               {"AppReadyFinish", Slot(&CAppMain::AppReadyFinish), 17},
               {"AppReady", Slot(&CAppMain::AppReady), 18},
               {"GetDevID", Slot(&CAppMain::GetDevID), 19},
               {"WriteModulePreferences", Slot(&CAppMain::WriteModulePreferences), 20},
               {"GetModuleName", Slot(&CAppMain::GetModuleName), 23},
               {"AdjustListString", Slot(&CAppMain::AdjustListString), 24},
               {"GetAboutPictureID", Slot(&CAppMain::GetAboutPictureID), 25},
               {"GetAboutVideoID", Slot(&CAppMain::GetAboutVideoID), 26},
               {"HideUpdateButton", Slot(&CAppMain::HideUpdateButton), 27},
               {"LoadBitmapResource", Slot(&CAppMain::LoadBitmapResource), 28},
               {"LoadResourceByName", Slot(&CAppMain::LoadResourceByName), 29},
               {"DestroyMainWindow", Slot(&CAppMain::DestroyMainWindow), 30},
               {"AddAboutInfo", Slot(&CAppMain::AddAboutInfo), 31},
               {"WantsLogging", Slot(&CAppMain::WantsLogging), 32},
               {"InitLogging", Slot(&CAppMain::InitLogging), 33},
               {"Quit", Slot(&CAppMain::Quit), 34},
               {"OnQuitRequest", Slot(&CAppMain::OnQuitRequest), 35}});
}

TEST(SlotOrder, HostObject) {
  // A sample of the slots. A function inserted at 9, say, would push GetHostSerialNumber from 10
  // to 11 and fail its row, so the number of entries inside a gap is still guarded. The order
  // inside a gap, such as slots 2 and 3, isn't compared and has to be kept by hand.
  ExpectSlots({{"NewObject", Slot(&IOS_Application::NewObject), 0},
               {"CreatePanel", Slot(&IOS_Application::CreatePanel), 1},
               {"QuitApplication", Slot(&IOS_Application::QuitApplication), 4},
               {"GetHostKind", Slot(&IOS_Application::GetHostKind), 5},
               {"Reserved6", Slot(&IOS_Application::Reserved6), 6},
               {"GetMainWindow", Slot(&IOS_Application::GetMainWindow), 8},
               {"GetHostSerialNumber", Slot(&IOS_Application::GetHostSerialNumber), 10},
               {"SetModalState", Slot(&IOS_Application::SetModalState), 12},
               {"GetPanelWindow", Slot(&IOS_Application::GetPanelWindow), 15},
               {"GetHostVersion", Slot(&IOS_Application::GetHostVersion), 18},
               {"SetPanelTitleW", Slot(&IOS_Application::SetPanelTitleW), 20}});
}

// Host kinds whose destructor stands inside the order, and the last slots around it.
TEST(SlotOrder, HostKinds) {
  // The text before the colons tells the classes apart in a failure message, as one table serves
  // several. Numbers in the Reserved names aren't reliable slot numbers: Layout::Reserved53 sits
  // in 52 and Table::Reserved15 in 16, while Document::Reserved18 does sit in 18. Go by the last
  // column.
  ExpectSlots({{"Menu::AddItem", Slot(&IOS_ApplicationMenu::AddItem), 2},
               {"Menu::MakeSubMenu", Slot(&IOS_ApplicationMenu::MakeSubMenu), 8},
               {"Menu::IsItemEnabled", Slot(&IOS_ApplicationMenu::IsItemEnabled), 13},
               {"Menu::SetItemShortcut", Slot(&IOS_ApplicationMenu::SetItemShortcut), 14},
               {"Special::GetPageItem", Slot(&IOS_Special::GetPageItem), 3},
               {"Layout::GetPageCount", Slot(&IOS_LayoutHelpers::GetPageCount), 6},
               {"Layout::GetOpenDocumentCount", Slot(&IOS_LayoutHelpers::GetOpenDocumentCount), 15},
               {"Layout::SetMasterPageMode", Slot(&IOS_LayoutHelpers::SetMasterPageMode), 20},
               {"Layout::SelectItem", Slot(&IOS_LayoutHelpers::SelectItem), 21},
               {"Layout::GetMasterPageCount", Slot(&IOS_LayoutHelpers::GetMasterPageCount), 26},
               {"Layout::GetPictureInformation", Slot(&IOS_LayoutHelpers::GetPictureInformation), 48},
               {"Layout::Reserved53", Slot(&IOS_LayoutHelpers::Reserved53), 52},
               {"Layout::GetPageOfOwnedItem", Slot(&IOS_LayoutHelpers::GetPageOfOwnedItem), 55},
               {"Layout::CanPlaceFile", Slot(&IOS_LayoutHelpers::CanPlaceFile), 56},
               {"PictureBox::PlacePicture", Slot(&IOS_PictureBox::PlacePicture), 6},
               {"PictureBox::GetPictureInfo", Slot(&IOS_PictureBox::GetPictureInfo), 13},
               {"PictureBox::ScaleToFrame", Slot(&IOS_PictureBox::ScaleToFrame), 16},
               {"PictureBox::FillPictureRecord", Slot(&IOS_PictureBox::FillPictureRecord), 17},
               {"Document::SetCurrentDoc", Slot(&IOS_Document::SetCurrentDoc), 10},
               {"Document::GetFrontDocument", Slot(&IOS_Document::GetFrontDocument), 13},
               {"Document::Reserved18", Slot(&IOS_Document::Reserved18), 18},
               {"FixedValue::ToString", Slot(&IOS_FixedValue::ToString), 11},
               {"FixedValue::GetLong2", Slot(&IOS_FixedValue::GetLong2), 19},
               {"Layer::GetLayerOfItem", Slot(&IOS_Layer::GetLayerOfItem), 3},
               {"Layer::Reserved11", Slot(&IOS_Layer::Reserved11), 11},
               {"TextBox::AttachBox", Slot(&IOS_TextBox::AttachBox), 1},
               {"TextBox::GetTextRange", Slot(&IOS_TextBox::GetTextRange), 5},
               {"TextBox::GetTextLength", Slot(&IOS_TextBox::GetTextLength), 9},
               {"TextBox::AutoFlowText", Slot(&IOS_TextBox::AutoFlowText), 13},
               {"TextBox::InsertInlineFrame", Slot(&IOS_TextBox::InsertInlineFrame), 14},
               {"HiddenLink::ScanLinks", Slot(&IOS_HiddenLink::ScanLinks), 2},
               {"HiddenLink::FindLink", Slot(&IOS_HiddenLink::FindLink), 7},
               {"HiddenLink::SetLinkText", Slot(&IOS_HiddenLink::SetLinkText), 10},
               {"HiddenLink::DeleteLink", Slot(&IOS_HiddenLink::DeleteLink), 14},
               {"TextBox::Reserved17", Slot(&IOS_TextBox::Reserved17), 16},
               {"Table::AttachTable", Slot(&IOS_Table::AttachTable), 1},
               {"Table::BuildTable", Slot(&IOS_Table::BuildTable), 4},
               {"Table::ContinueInFrame", Slot(&IOS_Table::ContinueInFrame), 10},
               {"Table::GetCellStyleNames", Slot(&IOS_Table::GetCellStyleNames), 13},
               {"Table::Reserved15", Slot(&IOS_Table::Reserved15), 16}});
}

TEST(SlotOrder, Styles) {
  // Reserved5 sits in slot 4 and Reserved7 in slot 6, so these names run one ahead of the slots.
  // Pinning 6, 7 and 8 in a row keeps the two style run functions directly behind the reserved
  // one.
  ExpectSlots({{"Release", Slot(&IOS_Styles::Release), 0},
               {"Reserved5", Slot(&IOS_Styles::Reserved5), 4},
               {"Reserved7", Slot(&IOS_Styles::Reserved7), 6},
               {"CollectStyleRuns", Slot(&IOS_Styles::CollectStyleRuns), 7},
               {"GetNextStyleRun", Slot(&IOS_Styles::GetNextStyleRun), 8}});
}

TEST(SlotOrder, SpreadAndPages) {
  // DeletePages at 11 and Reserved14 at 13 leave exactly one entry between them; adding or
  // dropping a virtual function there moves Reserved14 and fails the last row.
  ExpectSlots({{"Release", Slot(&IOS_SpreadAndPages::Release), 0},
               {"IsRightPage", Slot(&IOS_SpreadAndPages::IsRightPage), 5},
               {"GetMasterNames", Slot(&IOS_SpreadAndPages::GetMasterNames), 8},
               {"DeletePages", Slot(&IOS_SpreadAndPages::DeletePages), 11},
               {"Reserved14", Slot(&IOS_SpreadAndPages::Reserved14), 13}});
}

// The object libraries of kind 12: the destructor comes last.
TEST(SlotOrder, Library) {
  // All eleven slots from 0 to 10 are listed, so an exchange of any two functions is noticed. A
  // destructor declared right after Release instead of last would push GetAssetNames from 1 to 3.
  ExpectSlots({{"Release", Slot(&IOS_Library::Release), 0},
               {"GetAssetNames", Slot(&IOS_Library::GetAssetNames), 1},
               {"PlaceAsset", Slot(&IOS_Library::PlaceAsset), 2},
               {"ResetPlacedIteration", Slot(&IOS_Library::ResetPlacedIteration), 3},
               {"GetNextPlacedItem", Slot(&IOS_Library::GetNextPlacedItem), 4},
               {"GetPlacedBounds", Slot(&IOS_Library::GetPlacedBounds), 5},
               {"AddSelectionAsAsset", Slot(&IOS_Library::AddSelectionAsAsset), 6},
               {"StoreSelectionAsAsset", Slot(&IOS_Library::StoreSelectionAsAsset), 7},
               {"HasAsset", Slot(&IOS_Library::HasAsset), 8},
               {"ForwardAssetByName", Slot(&IOS_Library::ForwardAssetByName), 9},
               {"CopyItemsFromDocument", Slot(&IOS_Library::CopyItemsFromDocument), 10}});
}

// The per-object data object of kind 3: its destructor takes slots 7 and 8.
TEST(SlotOrder, SlugObject) {
  // DeleteSlugData at 6 plus the two destructor entries gives 9 for CreateSetDataCommand. If the
  // destructor were moved to the end of the class, that function would slide to 7, and a caller
  // built for slot 9 would reach something else.
  ExpectSlots({{"Slug::Release", Slot(&IOS_Slug::Release), 0},
               {"Slug::OpenSlug", Slot(&IOS_Slug::OpenSlug), 1},
               {"Slug::HasSlugData", Slot(&IOS_Slug::HasSlugData), 2},
               {"Slug::WriteSlugData", Slot(&IOS_Slug::WriteSlugData), 3},
               {"Slug::ReadSlugData", Slot(&IOS_Slug::ReadSlugData), 4},
               {"Slug::GetSlugDataLength", Slot(&IOS_Slug::GetSlugDataLength), 5},
               {"Slug::DeleteSlugData", Slot(&IOS_Slug::DeleteSlugData), 6},
               {"Slug::CreateSetDataCommand", Slot(&IOS_Slug::CreateSetDataCommand), 9}});
}

// The module hooks object of kind 20, which a module supplies and the host adapter calls.
TEST(SlotOrder, ModuleHooks) {
  // Here the calls run from the adapter into the module, so both sides have to agree on all
  // fourteen slots. A hook inserted between GetText and FilterText would take slot 6 and receive
  // the calls meant for FilterText.
  ExpectSlots({{"Release", Slot(&IUNI_ModuleHooks::Release), 0},
               {"GetLinkText", Slot(&IUNI_ModuleHooks::GetLinkText), 1},
               {"GetValue", Slot(&IUNI_ModuleHooks::GetValue), 2},
               {"PlacePicture", Slot(&IUNI_ModuleHooks::PlacePicture), 3},
               {"WantsStructure", Slot(&IUNI_ModuleHooks::WantsStructure), 4},
               {"GetText", Slot(&IUNI_ModuleHooks::GetText), 5},
               {"FilterText", Slot(&IUNI_ModuleHooks::FilterText), 6},
               {"WantsFitting", Slot(&IUNI_ModuleHooks::WantsFitting), 7},
               {"MayEditRange", Slot(&IUNI_ModuleHooks::MayEditRange), 8},
               {"GetFrameMode", Slot(&IUNI_ModuleHooks::GetFrameMode), 9},
               {"HandlesLinkKind", Slot(&IUNI_ModuleHooks::HandlesLinkKind), 10},
               {"ReportLinkKind", Slot(&IUNI_ModuleHooks::ReportLinkKind), 11},
               {"IsInteractive", Slot(&IUNI_ModuleHooks::IsInteractive), 12},
               {"ReportError", Slot(&IUNI_ModuleHooks::ReportError), 13}});
}

TEST(SlotOrder, FactoryObjects) {
  // Release isn't in the same place everywhere: the loader has Reset in slot 0 and Release in slot
  // 1, while the pointer list and the handle have Release in slot 0. Code that released a loader
  // through slot 0 would reset it instead.
  ExpectSlots({{"Loader::Reset", Slot(&IWIN_LibraryLoader::Reset), 0},
               {"Loader::Release", Slot(&IWIN_LibraryLoader::Release), 1},
               {"Loader::GetProcAddress", Slot(&IWIN_LibraryLoader::GetProcAddress), 4},
               {"PointerList::Release", Slot(&IUNI_PointerList::Release), 0},
               {"PointerList::RemoveAll", Slot(&IUNI_PointerList::RemoveAll), 8},
               {"Handle::Release", Slot(&IUNI_Handle::Release), 0},
               {"Handle::RemoveBytes", Slot(&IUNI_Handle::RemoveBytes), 7},
               {"PreferenceProvide::Get", Slot(&COS_PreferenceProvide::GetPreferenceFromModule), 1}});
}
