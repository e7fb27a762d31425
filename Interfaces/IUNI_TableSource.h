#pragma once
// The table data source (factory kind 25) and the data set it reads (passed by the calling
// module): what a plug-in module of the application module may supply to the table build. No
// code of this system makes either; holders free the source with its first operation.
#include "UZFKTypes.h"

class IOS_Table;

class IUNI_TableData {
public:
  virtual void Release() = 0;                                   // 1
  virtual int32 GetDataSetID() = 0;                             // 2
  virtual int32 GetNeededColumns() = 0;                         // 3
  virtual uint8 GetCellFlags(int32 fColumn, int32 fDataRow) = 0;  // 4: kCellFlag* bits
};

// Bits of IUNI_TableData::GetCellFlags.
enum : uint8 { kCellFlagTagged = 2, kCellFlagUTF8 = 4 };

class IUNI_TableSource {
public:
  virtual void Release() = 0;                                                  // 1
  virtual int16 Prepare(IUNI_TableData* fDataSet, IOS_Table* fTable) = 0;     // 2: non-zero fails
  virtual int32 GetRowSpan(int32 fColumn, int32 fTableRow) = 0;               // 3
  virtual int32 GetColumnSpan(int32 fColumn, int32 fTableRow) = 0;            // 4
  virtual const char* GetCellText(int32 fColumn, int32 fDataRow) = 0;         // 5
  virtual int32 Unused6() = 0;                                                 // 6
  virtual int32 Unused7() = 0;                                                 // 7
  virtual int32 GetRowCount() = 0;                                             // 8
  virtual int32 GetColumnCount() = 0;                                          // 9
  virtual void MakeDefault(int32 fColumns, int32 fTemplateRows) = 0;           // 10
  virtual const char* GetFillName(int32 fColumn, int32 fTableRow) = 0;        // 11
  virtual const char* GetTintText(int32 fColumn, int32 fTableRow) = 0;        // 12
  virtual int32 IsBreakRow(int32 fTableRow) = 0;                               // 13
  virtual const char* GetCellStyleName(int32 fColumn, int32 fTableRow) = 0;   // 14: UTF-8, empty for none
};

enum { kTableSourceKind = 25 };
