// ApplyUIContext: puts a caller's CUIContext onto a dialog. Every dialog calls it once in
// OnInitDialog, right after the framework's own initialisation.
#pragma once

#include "corvella/CUIContext.h"

class CDialog;

// Always: the caption is formatted with the context's title (SetCaption: the template caption
// "%s" becomes the title), and the context's owner, when it has one, becomes the dialog's owner
// (the dialog is transient for it and centred on it).
// applyIcon 1: the context's icon, when it has one, becomes the window's icon.
// bringToFront 1: the window is raised above other windows and activated when it shows.
// A null context stands for an empty one; a null dialog or one without window is left alone.
void ApplyUIContext(CDialog* dialog, const CUIContext* context, int applyIcon, int bringToFront);

// A dialog's own copy of the caller's context (an empty one for null). When defaultTitleId is
// not 0 and the context has no title, that string of the library's table becomes the title.
CUIContext CopyUIContext(const CUIContext* context, int defaultTitleId = 0);

// The context for the questions, messages and help a dialog raises: its own context with the
// dialog's window as the owner, so that they stay above it and it cannot be used behind them.
CUIContext OwnedUIContext(const CUIContext& context, const CDialog* dialog);
