// The platform services the windows reach through one replaceable object: the message
// box, the beep and the opening of a document. Tests install a recorder in place of the
// default, so nothing is ever shown or sounded while they run.
#pragma once

#include <QString>
#include <QUrl>

// Flags of the two message boxes the application shows.
inline constexpr int kMessaggioAvviso = 8240;     // task-modal, exclamation, OK
inline constexpr int kMessaggioConferma = 8227;   // task-modal, question, Yes/No/Cancel
inline constexpr int kMessaggioInformazione = 0;  // plain, OK
// Added to the flags: the button Enter presses is the second or the third instead of the
// first, for a question whose first answer changes something that cannot be undone.
inline constexpr int kPredefinitoSecondo = 0x100;
inline constexpr int kPredefinitoTerzo = 0x200;
// What the message box returns.
inline constexpr int kRispostaOk = 1;
inline constexpr int kRispostaAnnulla = 2;
inline constexpr int kRispostaSi = 6;
inline constexpr int kRispostaNo = 7;
// Beep sounds.
inline constexpr int kBeepPredefinito = 0;
inline constexpr int kBeepAsterisco = 64;
inline constexpr const char* kTitoloAttenzione = "Attenzione !!";

class TServiziPiattaforma {
 public:
  virtual ~TServiziPiattaforma() = default;
  // Lines of the text are separated by a carriage return alone.
  virtual int MostraMessaggio(const QString& testo, const QString& titolo, int flags) = 0;
  virtual void Beep(int suono) = 0;
  virtual bool ApriDocumento(const QUrl& indirizzo) = 0;
};

// The QMessageBox / QApplication::beep / QDesktopServices implementation.
class TServiziPredefiniti : public TServiziPiattaforma {
 public:
  int MostraMessaggio(const QString& testo, const QString& titolo, int flags) override;
  void Beep(int suono) override;
  bool ApriDocumento(const QUrl& indirizzo) override;
};

// With no screen anyone can see, a modal box would wait for ever: messages go to standard
// error and the answer is the one that changes nothing (OK, No, Cancel).
class TServiziConsole : public TServiziPiattaforma {
 public:
  int MostraMessaggio(const QString& testo, const QString& titolo, int flags) override;
  void Beep(int suono) override;
  bool ApriDocumento(const QUrl& indirizzo) override;
};
// True on the offscreen and minimal platforms.
bool SchermoInvisibile();

TServiziPiattaforma& Servizi();
// Installs `servizi` (not owned); nullptr puts the default back.
void InstallaServizi(TServiziPiattaforma* servizi);

int MostraMessaggio(const QString& testo, const QString& titolo, int flags);
void SegnaleAcustico(int suono = kBeepPredefinito);
bool ApriDocumento(const QUrl& indirizzo);
// The refusal every command gives: default beep, then the warning box.
void Avvisa(const QString& testo);
