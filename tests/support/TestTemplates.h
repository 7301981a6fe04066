// Dialog templates made for the tests (tests/support/templates/NUMBER.ui, numbers from
// 60000): UseTestDialogTemplates makes them available to CDialog next to the library's.
//
// 60001: one control of every kind, in a fixed-size layout:
//   1001 label "<Message>", 1002 picture label, 1003 push button "&Action",
//   1004 check box "&Remember", 1005 edit, 1006 list, 1007 progress bar, 1008 spin box,
//   1009 progress bar promoted to CTestProgressBar, 1 OK (default), 2 Cancel; caption "%s".
// 60002: a dialog with only OK (1, not default) and a label 1001; caption "Fixed".
#pragma once

void UseTestDialogTemplates();
