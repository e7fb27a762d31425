/*
 * Runs the base class first, because the "Patch ID" row is looked up by its text in the filled
 * list.
 */
#include "UInstallerAboutPages.h"

#include "UOS_DlogItem_Uni_List.h"

void CInstallerVersionTab::WAPFillItems() {
  CZFKX_StdUeberVersion_Tab::WAPFillItems();
  COS_DlogItem_Uni* item = FindListItem(1);
  COS_DlogItem_Uni_List* list = item ? static_cast<COS_DlogItem_Uni_List*>(item) : nullptr;
  if (!list) return;
  int32 row = list->FindRowByText("Patch ID", 0);
  if (row >= 0) list->DeleteRowAt(row);
}
