#pragma once
// The indices of the tool's message table (string table 20001, Source/res/20001.xstr.xml), one
// name per text, for every file that shows one of them.
#include "UZFKTypes.h"

enum : int32 {
  kMsgReallyDelete = 0,
  kMsgSelectFolder = 1,
  kMsgNotAllFound = 3,
  kMsgNewSet = 13,
  kMsgAssignFinished = 17,
  kMsgInvalidPaths = 18,
  kMsgSetZeroName = 21,  // "Manual selection": the name of set 0
  kMsgSaveActualSet = 22,
  kMsgYes = 23,
  kMsgNo = 24,
  kMsgSearchFinished = 25,
  kMsgAssigning = 26,
  kMsgNumDocs = 28,
  kMsgNumPages = 29,
  kMsgNumPics = 30,
  kMsgNumFound = 31,
  kMsgScanningFolder = 32,
  kMsgLastFound = 33,
  kMsgEmbedded = 42,
  kMsgBadWildcardCount = 44,
  kMsgVerifying = 45,
  kMsgImageMissing = 46,
  kMsgNotAllAssigned = 47,
  kMsgNoGotoMultipleDocs = 48,
  kMsgPresent = 51,
  kMsgMissing = 52,
  kMsgSetNotSaved = 60,
  kMsgNotAllRelinked = 61,  // "%ld of %ld frames could not be relinked."
  kMsgFoldersNotSearched = 62,
  kMsgBadMask = 71,
  kMsgTempFolderNotWritable = 72,  // "... temporary folder %s cannot be written ..."
  kMsgSearchDone = 73,
  kMsgSearchStopped = 74,
  kMsgSearchedCounts = 75,  // "%ld folder(s) and %ld file(s) searched"
  kMsgFramesOfPicture = 76,  // "(%ld frames)", after the name of a picture shown in several frames
  kMsgRelinkFailed = 77      // "failed": the status cell of a picture whose relink failed, beside "available" and "missing"
};
