#pragma once
// Ids of the database login dialogs (the router client opens 30007 before a login unless the
// options say "NoPrompt") and of the remembered logins in child -4 of the module preference tree.
#include "UZFKTypes.h"

enum {
  kZFKXmySQLLoginDlogID = 30002,
  kZFKXFileMakerLoginDlogID = 30003,
  kZFKXOracleLoginDlogID = 30005,
  kZFKXODBCRouterLoginDlogID = 30007,
  kZFKXiBaseLoginDlogID = 30010,
  kZFKXStdSelectDlogID = 30004,   // the selection dialog the router login offers data sources in
  kXZFK_Std_DBStringsID = 30003   // string table XSTR 30003
};

enum : int32 {
  kDBLoginTree = -4,
  kDBLoginUser = -3,
  kDBLoginPassword = -2,  // kept only in sealed form
  kDBLoginAlias = -1,
  kDBLoginSource = 0,
  kDBLoginServer = 1,
  kDBLoginPort = 2,
  kDBLoginNone = 1000     // a field the tree does not keep
};
