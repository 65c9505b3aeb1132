// The platform services of the window tests: every message box, beep and opened
// document is recorded instead of shown, and message boxes answer what the test says.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include "views/servizi.h"

struct TMessaggioRegistrato {
  QString Testo;
  QString Titolo;
  int Flags = 0;
};

class TRegistratore : public TServiziPiattaforma {
 public:
  TRegistratore() { InstallaServizi(this); }
  ~TRegistratore() override { InstallaServizi(nullptr); }

  int MostraMessaggio(const QString& testo, const QString& titolo, int flags) override {
    Messaggi.append({testo, titolo, flags});
    return Risposta;
  }
  void Beep(int suono) override { Suoni.append(suono); }
  bool ApriDocumento(const QUrl& indirizzo) override {
    Documenti.append(indirizzo);
    return DocumentoApribile;
  }
  void Azzera() {
    Messaggi.clear();
    Suoni.clear();
    Documenti.clear();
  }

  QList<TMessaggioRegistrato> Messaggi;
  QList<int> Suoni;
  QList<QUrl> Documenti;
  int Risposta = kRispostaOk;
  bool DocumentoApribile = true;  // false: no program opens documents
};
