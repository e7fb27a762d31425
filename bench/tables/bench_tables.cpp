// BuildTable of a 200 x 8 table through the plug-in, the test module answering as the module
// hooks and the table data source from its script (a file it reads for every answer, so part
// of the figure is the test module's own), beside 1,600 plain set-cell-text commands of the
// program on a table of the same size, in the same run.
#include <windows.h>

#include <cstdio>
#include <string>

#include "BenchClock.h"
#include "BenchPlugin.h"
#include "HostRun.h"
#include "IUNI_TableSource.h"
#include "TestFiles.h"
#include "TestHost.h"
#include "sdk/doc/Document.h"
#include "sdk/table/Table.h"

namespace {

constexpr int kRows = 200, kColumns = 8;

// A text frame whose story holds a table of the given rows, eight columns of 60 points.
std::string Document(int fRows) {
  std::string rows;
  int uid = 1000;
  for (int r = 0; r < fRows; ++r) {
    rows += "<row>";
    for (int c = 0; c < kColumns; ++c) rows += "<cell uid=\"" + std::to_string(uid++) + "\"/>";
    rows += "</row>";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<layout-document format=\"1\" name=\"bench\" next-uid=\"" +
         std::to_string(uid) + "\">\n<setup page-width=\"595\" page-height=\"842\"/>\n<layers><layer uid=\"10\" name=\"Main\"/></layers>\n"
         "<spreads><spread uid=\"20\"><page uid=\"21\"/><frame uid=\"30\" layer=\"10\" bounds=\"36 36 800 520\">"
         "<text uid=\"31\" story=\"80\" flags=\"3\"/></frame></spread></spreads>\n<stories><story uid=\"80\"><p>&#xE016;</p>"
         "<table uid=\"90\" at=\"0\" widths=\"60 60 60 60 60 60 60 60\">" + rows + "</table></story></stories>\n</layout-document>\n";
}

class DataSet final : public IUNI_TableData {
public:
  void Release() override {}
  int32 GetDataSetID() override { return 1; }
  int32 GetNeededColumns() override { return kColumns; }
  uint8 GetCellFlags(int32, int32) override { return 0; }
};

}  // namespace

int main() {
  BenchPrintRoad(
      "the plug-in's table build through the stand-in program's runtime in this process (no program window), the test module answering, beside the program's plain set-cell-text commands");
  BenchHost host(BuildPath(PIX_STAGE_DIR));
  if (!host.PlaceHooks(BuildPath(ZFK_HOOKS_MODULE_FILE), "GetValue 90 -> 1 256\nWantsStructure -> 1\nGetRowCount -> " + std::to_string(kRows) +
                                                            "\nGetColumnCount -> " + std::to_string(kColumns) + "\nGetCellText * * -> 0 \"cell\"\n"))
    return 1;
  IDataBase* plain = host.Load() ? host.Open("plain.lhd", Document(kRows)) : nullptr;
  IDataBase* built = plain ? host.Open("build.lhd", Document(1)) : nullptr;
  if (!built) return 1;
  host.StartModule("BenchTables");
  IOS_Application* main = host.Main();
  IOS_Table* table = static_cast<IOS_Table*>(main->NewObject(kHostObjTable, 0));
  DataSet data;
  double t = BenchSeconds();
  int16 result = table && table->AttachTable(90) == 0 ? table->BuildTable(&data) : -1;
  double build = BenchSeconds() - t;
  if (table) table->Release();
  host.StopModule();
  InterfacePtr<ITableModel> model(static_cast<ITableModel*>(built->Instantiate(90, hosttableiid::kTableModel)));
  if (result != 0 || !model || model->RowCount() != kRows) {
    fprintf(stderr, "the build failed (%d)\n", result);
    return 1;
  }

  t = BenchSeconds();
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      if (TableUtils::SetCellText(plain, 90, r, c, PMString("cell")) != kSuccess) {
        fprintf(stderr, "a cell text was refused\n");
        return 1;
      }
  double reference = BenchSeconds() - t;
  printf("BuildTable %d x %d through the plug-in:         %8.2f s (%.2f ms a cell)\n", kRows, kColumns, build, build / (kRows * kColumns) * 1e3);
  printf("reference: %d plain set-cell-text commands: %8.2f s (%.2f ms a cell)\n", kRows * kColumns, reference,
         reference / (kRows * kColumns) * 1e3);
  printf("ratio %.2f\n", build / reference);
  BenchPrintEndLoad();
  return 0;
}
