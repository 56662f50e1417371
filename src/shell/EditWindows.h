#pragma once
// The four kinds of editing window: dictionary dialog, list window, record
// dialog and document window. They carry the browse and edit states, the
// command sequences, the messages, the tips line and the record-count line;
// a concrete window states its constants and the steps where it differs.
// Search windows (criteria over a result grid) are their own kind beside them.
#include "DictDialog.h"
#include "DocWindow.h"
#include "ListWindow.h"
#include "RecordDialog.h"
#include "SearchDialog.h"
#include "SearchWindow.h"
