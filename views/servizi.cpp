/*
 * Routes message boxes, beeps and document opening through Servizi(), which returns the installed
 * object or else a lazily built default. TServiziPredefiniti reads three nibbles of the flags: the
 * icon, the button set and the default button. TServiziConsole prints to standard error and
 * answers at once.
 */
#include "views/servizi.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace {

TServiziPredefiniti& Predefiniti() {
  // Built on first use; InstallaServizi(nullptr) brings it back.
  static TServiziPredefiniti servizi;
  return servizi;
}

// Not owned; whoever installs it must keep it alive while it is installed.
TServiziPiattaforma* Installati = nullptr;

// The second nibble of the flags picks the icon; any other value shows none.
QMessageBox::Icon Icona(int flags) {
  switch (flags & 0xF0) {
    case 0x10: return QMessageBox::Critical;
    case 0x20: return QMessageBox::Question;
    case 0x30: return QMessageBox::Warning;
    case 0x40: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

int TServiziPredefiniti::MostraMessaggio(const QString& testo, const QString& titolo, int flags) {
  QString righe = testo;
  // The CR-separated lines of the interface are turned into \n, which QMessageBox breaks on.
  righe.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QMessageBox box(Icona(flags), titolo, righe);
  box.setWindowModality(Qt::ApplicationModal);
  // The low nibble picks the buttons; any value other than 1, 3 or 4 gives a single OK.
  switch (flags & 0x0F) {
    case 1:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
    case 3:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
    case 4:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    default:
      box.setStandardButtons(QMessageBox::Ok);
      box.setEscapeButton(QMessageBox::Ok);
      break;
  }
  // Example: kPredefinitoSecondo gives 1; on a Yes/No/Cancel box the buttons present are Yes, No,
  // Cancel, so No becomes the default. An index past the buttons present is ignored.
  const int predefinito = (flags & 0xF00) >> 8;  // 0: the first button, as Qt picks it
  if (predefinito > 0) {
    // The buttons in the order of the flags (Yes No Cancel, OK Cancel), not as laid out.
    const QMessageBox::StandardButton ordine[] = {QMessageBox::Yes, QMessageBox::No,
                                                  QMessageBox::Ok, QMessageBox::Cancel};
    QList<QMessageBox::StandardButton> presenti;
    for (const auto b : ordine)
      if (box.button(b)) presenti.append(b);
    if (predefinito < presenti.size()) box.setDefaultButton(presenti.at(predefinito));
  }
  if (QAbstractButton* b = box.button(QMessageBox::Yes)) b->setText(QStringLiteral("Sì"));
  if (QAbstractButton* b = box.button(QMessageBox::Cancel)) b->setText(QStringLiteral("Annulla"));
  // Any other result, such as OK, counts as kRispostaOk.
  switch (box.exec()) {
    case QMessageBox::Yes: return kRispostaSi;
    case QMessageBox::No: return kRispostaNo;
    case QMessageBox::Cancel: return kRispostaAnnulla;
    default: return kRispostaOk;
  }
}

void TServiziPredefiniti::Beep(int) { QApplication::beep(); }

bool TServiziPredefiniti::ApriDocumento(const QUrl& indirizzo) {
  return QDesktopServices::openUrl(indirizzo);
}

TServiziPiattaforma& Servizi() { return Installati ? *Installati : Predefiniti(); }
void InstallaServizi(TServiziPiattaforma* servizi) { Installati = servizi; }

int MostraMessaggio(const QString& testo, const QString& titolo, int flags) {
  return Servizi().MostraMessaggio(testo, titolo, flags);
}
void SegnaleAcustico(int suono) { Servizi().Beep(suono); }
bool ApriDocumento(const QUrl& indirizzo) { return Servizi().ApriDocumento(indirizzo); }

void Avvisa(const QString& testo) {
  SegnaleAcustico(kBeepPredefinito);
  MostraMessaggio(testo, QString::fromUtf8(kTitoloAttenzione), kMessaggioAvviso);
}

int TServiziConsole::MostraMessaggio(const QString& testo, const QString& titolo, int flags) {
  QString righe = testo;
  righe.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  fprintf(stderr, "%s: %s\n", titolo.toLocal8Bit().constData(), righe.toLocal8Bit().constData());
  fflush(stderr);
  const int pulsanti = flags & 0x0F;
  // Low nibble 0 gives OK, 4 gives No, and every other set gives Cancel.
  return pulsanti == 0 ? kRispostaOk : pulsanti == 4 ? kRispostaNo : kRispostaAnnulla;
}

void TServiziConsole::Beep(int) {}

bool TServiziConsole::ApriDocumento(const QUrl&) { return false; }

bool SchermoInvisibile() {
  const QString piattaforma = QGuiApplication::platformName();
  return piattaforma == QLatin1String("offscreen") || piattaforma == QLatin1String("minimal");
}
