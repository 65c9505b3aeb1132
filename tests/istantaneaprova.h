// The real archive as a run reads it, taken once per program: tests and benchmarks of
// runs on the real draws share it.
#pragma once

#include "archive/archivio.h"
#include "elaboration/istantanea.h"
#include "supporto.h"

inline const TIstantaneaArchivio& IstantaneaStorico() {
  static const TIstantaneaArchivio istantanea = [] {
    TArchivio archivio;
    archivio.Apri(CartellaStorico(), PasswordArchivio());
    return TIstantaneaArchivio(archivio);
  }();
  return istantanea;
}
