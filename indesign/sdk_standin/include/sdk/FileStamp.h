#pragma once
// What tells one file on disk from another of the same name: its size, its time of last writing
// and its file id (volume and index). A file another program saved since it was stamped has a
// new id (a save renames a new file over the old one) or a new time; one written in place has a
// new time.

struct FileStamp {
  bool mFound = false;  // false: no file of that name
  unsigned long long mSize = 0, mWriteTime = 0, mIndex = 0;
  unsigned long mVolume = 0;

  bool operator==(const FileStamp& fOther) const {
    return mFound == fOther.mFound && mSize == fOther.mSize && mWriteTime == fOther.mWriteTime && mIndex == fOther.mIndex &&
           mVolume == fOther.mVolume;
  }
  bool operator!=(const FileStamp& fOther) const { return !(*this == fOther); }
};
