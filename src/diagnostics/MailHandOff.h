// Handing the diagnostics report to the user's mail program, with the compose window shown so
// that the user can describe the problem before sending.
#pragma once

#include "corvella/CStr.h"

// The form check of a mail address (no look-up): at least 8 characters, no blank, an at sign
// and a full stop, and the last full stop after the first at sign. False for null.
bool IsValidMailAddress(const char* address);

// The address of the vendor's customer service: the text value "SupportAddress" under
// HKEY_LOCAL_MACHINE "Software/Corvella/Shared" (a user's own value in the per-user overlay
// wins) when it is set and not empty, else the address the library was built with.
CStr SupportAddress();

// Hands a message to the mail opener (HandOffProgram.h: CORVELLA_MAIL_OPENER, the value
// "MailOpener", else xdg-email on PATH) as separate arguments, never through a shell:
//   --utf8 --subject SUBJECT --body BODY [--attach ATTACHMENT] [TO]
// The attachment is left out when empty. to is left out when it fails IsValidMailAddress or
// holds what a mail opener would read as more than an address (a leading '-', or one of
// ? & # % , ; : < > " ' ( ) [ ] \ or a control character): the user then picks the recipient in
// the compose window. The opener is waited for; meanwhile the thread's waiting messages are
// delivered, so the caller's windows keep painting (the caller keeps its controls from being
// used again meanwhile).
// Returns 0 when the opener accepted the message (also when its exit status cannot be known:
// the product reaps every child itself); 50 when no opener is found or it reports that no mail
// program is set up (exit status 3); 1 for every other failure. 40 never occurs here: the opener
// returns before the user sends or closes the compose window, so a user who closes it without
// sending cannot be told apart.
unsigned int SendMail(const char* to, const char* subject, const char* body, const char* attachment);
