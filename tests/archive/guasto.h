// Write failures on demand: while active, every write the archive makes to disk fails as
// on a full disk. Works as root too, where a read-only folder does not stop writes.
#pragma once

class TGuastoDisco {
 public:
  TGuastoDisco();   // installs the failing file layer as SQLite's default
  ~TGuastoDisco();  // removes it; close every archive opened while it was installed
  void Attiva(bool attivo);
};
