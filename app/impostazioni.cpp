/*
 * A modal dialog where the player ticks the weekdays that have draws. On show it loads the ticks
 * from the draw-days file in the folder, or ticks three days when there is no file. Any close that
 * goes through done() first writes the ticks back through FormClose, which keeps the dialog open
 * while no box is ticked. The boxes run Monday first, and Giorno turns a box index into the day
 * index of TGiorniEstrazione.
 */
#include "app/impostazioni.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

#include "archive/calendario.h"
#include "archive/ini.h"
#include "views/icone.h"
#include "views/servizi.h"

namespace {

// The accented captions are UTF-8 and padded with spaces; the object names below carry no accents.
constexpr const char* kDidascalie[7] = {"     Lunedì",  "     Martedì", "     Mercoledì",
                                        "     Giovedì", "     Venerdì", "     Sabato",
                                        "     Domenica"};

// Box k (Monday first) holds the day GiornoSettimana numbers (k + 1) % 7.
int Giorno(int casella) { return (casella + 1) % 7; }

}  // namespace

TFrmImpostazioni::TFrmImpostazioni(const QString& cartella, QWidget* genitore)
    : QDialog(genitore), Cartella(cartella) {
  setObjectName(QStringLiteral("FrmImpostazioni"));
  setWindowTitle(QStringLiteral("Impostazione Giorni Estrazione"));
  setModal(true);
  // The layout below is set for this fixed size.
  setFixedSize(559, 321);

  auto* comandi = new QToolBar(QStringLiteral("Comandi"), this);
  comandi->setObjectName(QStringLiteral("Comandi"));
  comandi->setIconSize(QSize(16, 16));
  comandi->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  auto* distanziatore = new QWidget(comandi);
  distanziatore->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  comandi->addWidget(distanziatore);
  AzioneEsci = comandi->addAction(Icona(TIcona::Esci), QStringLiteral("Esci"));
  AzioneEsci->setObjectName(QStringLiteral("Esci"));
  AzioneEsci->setToolTip(QStringLiteral("Esci"));
  // Esci accepts, so it too passes through done() and the check and save in FormClose.
  connect(AzioneEsci, &QAction::triggered, this, &QDialog::accept);

  auto* testo =
      new QLabel(QStringLiteral("Spunta i giorni della settimana in cui ci sono le estrazioni"), this);
  QFont grassetto = testo->font();
  grassetto.setBold(true);
  testo->setFont(grassetto);
  testo->setStyleSheet(QStringLiteral("color: #1f4e9c;"));

  auto* riquadro = new QFrame(this);
  riquadro->setFrameShape(QFrame::StyledPanel);
  auto* giorni = new QVBoxLayout(riquadro);
  giorni->setContentsMargins(24, 8, 24, 8);
  giorni->setSpacing(4);
  // Object names without accents, by which other code and tests can find each box.
  static constexpr const char* kNomi[7] = {"Lunedi",  "Martedi", "Mercoledi", "Giovedi",
                                           "Venerdi", "Sabato",  "Domenica"};
  for (int k = 0; k < 7; ++k) {
    Caselle[k] = new QCheckBox(QString::fromUtf8(kDidascalie[k]), riquadro);
    Caselle[k]->setObjectName(QString::fromLatin1(kNomi[k]));
    giorni->addWidget(Caselle[k]);
  }

  auto* verticale = new QVBoxLayout(this);
  verticale->setContentsMargins(0, 0, 0, 10);
  verticale->setSpacing(8);
  verticale->addWidget(comandi);
  auto* corpo = new QVBoxLayout();
  corpo->setContentsMargins(16, 0, 16, 0);
  corpo->setSpacing(8);
  corpo->addWidget(testo);
  corpo->addWidget(riquadro, 1);
  verticale->addLayout(corpo, 1);
}

void TFrmImpostazioni::showEvent(QShowEvent* evento) {
  FormShow();
  QDialog::showEvent(evento);
}

void TFrmImpostazioni::FormShow() {
  const std::string cartella = QDir::toNativeSeparators(Cartella).toStdString();
  if (!QFile::exists(QString::fromStdString(FileGiorniEstrazioneDaLeggere(cartella)))) {
    // No file, neither the player's nor a shipped one: the three classic days, the other
    // boxes as they were.
    for (int k : {1, 3, 5}) Caselle[k]->setChecked(true);
    return;
  }
  const TGiorniEstrazione giorni = LeggiGiorniEstrazione(cartella);
  // For example, box 2 (Wednesday) reads Giorni[3] and box 6 (Sunday) reads Giorni[0].
  for (int k = 0; k < 7; ++k) Caselle[k]->setChecked(giorni.Giorni[Giorno(k)]);
}

bool TFrmImpostazioni::FormClose() {
  TGiorniEstrazione giorni;
  // Every box is written, so unticked days are stored as false rather than left as they were.
  for (int k = 0; k < 7; ++k) giorni.Giorni[Giorno(k)] = Caselle[k]->isChecked();
  if (giorni.Nessuno()) {
    // With no draw day the next draw could never be proposed.
    Avvisa(QStringLiteral("Spuntare almeno un giorno della settimana in cui ci sono le "
                          "estrazioni."));
    // Returning false makes done() return early, so the dialog stays open.
    return false;
  }
  try {
    ScriviGiorniEstrazione(QDir::toNativeSeparators(Cartella).toStdString(), giorni);
  } catch (const TErroreIni& e) {
    Avvisa(QString::fromUtf8(e.what()) +
           QStringLiteral("\r\rI giorni scelti non sono stati salvati."));
  }
  return true;
}

void TFrmImpostazioni::done(int risultato) {
  // Both accept and reject end here, so the Escape key and the title-bar close also save the days.
  if (!FormClose()) return;
  QDialog::done(risultato);
}
