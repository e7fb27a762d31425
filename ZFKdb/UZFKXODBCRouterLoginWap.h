#pragma once
// Ids of the database router's login dialog (30007), which the router client opens before a
// login unless the options say "NoPrompt", and of the remembered logins (child -4 of the
// module preference tree).
enum {
  kZFKXODBCRouterLoginDlogID = 30007
};

enum : int {
  kDBLoginUser = -3,
  kDBLoginPassword = -2,  // kept only in the data-protection service's form
  kDBLoginAlias = -1,
  kDBLoginSource = 0,
  kDBLoginServer = 1,
  kDBLoginPort = 2
};
