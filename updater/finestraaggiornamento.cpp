/*
 * The window runs one TAggiornamento held in Lavoro. The constructor reads the update settings,
 * builds the labels, bar and buttons, and connects the worker's signals to the slots that redraw
 * them. AvviaDa clears the last outcome and starts the worker, and FaseCambiata and Avanzamento
 * track its progress. Concluso, Fallito and Annullato each end in Fine, which refreshes the
 * buttons and closes the window if a close was asked during the run. Pulsanti derives every button
 * from Lavoro's state, Riuscito and Sorgente, so it is called after each change.
 */
#include "updater/finestraaggiornamento.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QGuiApplication>
#include <QScreen>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "archive/archivio.h"
#include "updater/impostazioni.h"

namespace {

// A label for a value: it wraps long paths and addresses, and the user can select its text with
// the mouse to copy it.
QLabel* Valore(QWidget* genitore) {
  auto* e = new QLabel(genitore);
  e->setWordWrap(true);
  e->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return e;
}

// The newest draw now in the archive, as the main window shows it; empty when unreadable.
QString UltimaEstrazione(const QString& cartella) {
  // A fresh TArchivio is opened only to read the newest date. Any std::exception thrown while
  // opening gives an empty string, which Concluso takes as "show no date line".
  try {
    TArchivio archivio;
    archivio.Apri(cartella.toStdString(), PasswordArchivio());
    // An archive with no draws also gives an empty string, the same as an unreadable one.
    if (archivio.Estrazioni().empty()) return QString();
    return QString::fromStdString(DataInTesto(archivio.Estrazioni().back().ESTRAZ));
  } catch (const std::exception&) {
    return QString();
  }
}

}  // namespace

TFRMAggiornamento::TFRMAggiornamento(const QString& cartella, const QString& sorgente,
                                     QWidget* genitore)
    : QWidget(genitore), Cartella(cartella) {
  setObjectName(QStringLiteral("TFRMAggiornamento"));
  setWindowTitle(QStringLiteral("Aggiornamento dell'archivio - La Nuova Quintaria"));
  // The default is "quintaria" in this executable's folder; ImpostaProgrammaPrincipale can replace
  // it after construction.
  ProgrammaPrincipale = QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("quintaria"));
  const TImpostazioniAggiornamento impostazioni =
      LeggiImpostazioniAggiornamento(cartella);
  // A source passed in wins after trimming. One made only of spaces counts as empty and falls back
  // to the Indirizzo of the settings file.
  Sorgente = sorgente.trimmed().isEmpty() ? impostazioni.Indirizzo : sorgente.trimmed();
  // The limits are in seconds, converted to milliseconds. LeggiImpostazioniAggiornamento caps the
  // duration at 86400 s, so at most 86,400,000 ms, which fits in an int.
  Lavoro.ImpostaTempi(impostazioni.TempoMassimoSecondi * 1000,
                      impostazioni.DurataMassimaSecondi * 1000);

  auto* titolo = new QLabel(QStringLiteral("Aggiornamento dell'archivio delle estrazioni"), this);
  QFont grassetto = titolo->font();
  grassetto.setBold(true);
  grassetto.setPointSizeF(grassetto.pointSizeF() * 1.2);
  titolo->setFont(grassetto);

  EtichettaSorgente = Valore(this);
  EtichettaSorgente->setObjectName(QStringLiteral("Sorgente"));
  QLabel* etichettaCartella = Valore(this);
  etichettaCartella->setText(QDir::toNativeSeparators(QDir(cartella).absolutePath()));
  auto* modulo = new QFormLayout;
  modulo->addRow(QStringLiteral("Sorgente:"), EtichettaSorgente);
  modulo->addRow(QStringLiteral("Cartella dell'archivio:"), etichettaCartella);

  EtichettaStato = Valore(this);
  EtichettaStato->setObjectName(QStringLiteral("Stato"));
  Barra = new QProgressBar(this);
  Barra->setObjectName(QStringLiteral("Avanzamento"));
  // The range is in thousandths, to match Avanzamento's 1000 * ricevuti / totale.
  Barra->setRange(0, 1000);
  Barra->setValue(0);
  // An empty format shows no percentage text until bytes arrive.
  Barra->setFormat(QString());
  EtichettaEsito = Valore(this);
  EtichettaEsito->setObjectName(QStringLiteral("Esito"));
  ElencoConflitti = new QPlainTextEdit(this);
  ElencoConflitti->setObjectName(QStringLiteral("Conflitti"));
  ElencoConflitti->setReadOnly(true);
  ElencoConflitti->setMaximumHeight(110);
  // The conflict list appears only when Concluso reports conflicting dates.
  ElencoConflitti->hide();

  BtnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
  BtnAnnulla->setObjectName(QStringLiteral("Annulla"));
  BtnRiprova = new QPushButton(QStringLiteral("Riprova"), this);
  BtnRiprova->setObjectName(QStringLiteral("Riprova"));
  BtnScegliFile = new QPushButton(QStringLiteral("Da file..."), this);
  BtnScegliFile->setObjectName(QStringLiteral("ScegliFile"));
  BtnScegliFile->setToolTip(QStringLiteral("Aggiorna da un file di testo o zip già scaricato"));
  BtnRiavvia = new QPushButton(QStringLiteral("Torna a La Nuova Quintaria"), this);
  BtnRiavvia->setObjectName(QStringLiteral("Riavvia"));
  BtnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
  BtnChiudi->setObjectName(QStringLiteral("Chiudi"));
  auto* pulsanti = new QHBoxLayout;
  pulsanti->addWidget(BtnAnnulla);
  pulsanti->addWidget(BtnRiprova);
  pulsanti->addWidget(BtnScegliFile);
  pulsanti->addStretch(1);
  pulsanti->addWidget(BtnRiavvia);
  pulsanti->addWidget(BtnChiudi);

  auto* colonna = new QVBoxLayout(this);
  colonna->addWidget(titolo);
  colonna->addSpacing(6);
  colonna->addLayout(modulo);
  colonna->addSpacing(10);
  colonna->addWidget(EtichettaStato);
  colonna->addWidget(Barra);
  colonna->addWidget(EtichettaEsito);
  colonna->addWidget(ElencoConflitti);
  colonna->addStretch(1);
  colonna->addLayout(pulsanti);
  resize(600, 250);

  connect(BtnAnnulla, &QPushButton::clicked, this, &TFRMAggiornamento::Annulla);
  // Riprova reruns with the current Sorgente, which is the source last started, including a file
  // picked with ScegliFile.
  connect(BtnRiprova, &QPushButton::clicked, this, &TFRMAggiornamento::Avvia);
  connect(BtnScegliFile, &QPushButton::clicked, this, &TFRMAggiornamento::ScegliFile);
  connect(BtnRiavvia, &QPushButton::clicked, this, &TFRMAggiornamento::Riavvia);
  connect(BtnChiudi, &QPushButton::clicked, this, &QWidget::close);
  connect(&Lavoro, &TAggiornamento::FaseCambiata, this, &TFRMAggiornamento::FaseCambiata);
  connect(&Lavoro, &TAggiornamento::Avanzamento, this, &TFRMAggiornamento::Avanzamento);
  connect(&Lavoro, &TAggiornamento::Concluso, this, &TFRMAggiornamento::Concluso);
  connect(&Lavoro, &TAggiornamento::Fallito, this, &TFRMAggiornamento::Fallito);
  connect(&Lavoro, &TAggiornamento::Annullato, this, &TFRMAggiornamento::Annullato);

  EtichettaSorgente->setText(Sorgente.isEmpty() ? QStringLiteral("(nessuna)") : Sorgente);
  EtichettaStato->setText(QStringLiteral("Pronto."));
  // Not yet running, so Riprova is enabled only if a source is known.
  Pulsanti();
  // Opens in the middle of the screen, whatever the window manager would choose.
  if (const QScreen* schermo = QGuiApplication::primaryScreen()) {
    // The frame rectangle is centred on the available area of the screen, which leaves out
    // taskbars and panels.
    QRect r = frameGeometry();
    r.moveCenter(schermo->availableGeometry().center());
    move(r.topLeft());
  }
}

void TFRMAggiornamento::Avvia() { AvviaDa(Sorgente); }

void TFRMAggiornamento::AvviaDa(const QString& sorgente) {
  // Ignored during a run, so no second worker can be started over the first.
  if (Lavoro.InCorso()) return;
  Sorgente = sorgente;
  EtichettaSorgente->setText(Sorgente.isEmpty() ? QStringLiteral("(nessuna)") : Sorgente);
  // Riuscito is cleared so that Riprova shows again if this run fails.
  Riuscito = false;
  EtichettaEsito->clear();
  EtichettaEsito->setStyleSheet(QString());
  ElencoConflitti->clear();
  ElencoConflitti->hide();
  EtichettaStato->setText(QStringLiteral("Avvio dell'aggiornamento..."));
  // The range is restored here because Lettura sets it to 0..0 (busy) and Concluso to 0..1.
  Barra->setRange(0, 1000);
  Barra->setValue(0);
  Barra->setFormat(QString());
  Lavoro.Avvia(Cartella, Sorgente);
  // The end signal comes only after Lavoro.Avvia returned, so this call shows the running state
  // first, and Fine later redraws the final one.
  Pulsanti();
}

void TFRMAggiornamento::Pulsanti() {
  const bool inCorso = Lavoro.InCorso();
  // Annulla is visible only during a run. It is enabled only while a cancel is still accepted: not
  // after one was asked, nor once the commit began.
  BtnAnnulla->setEnabled(Lavoro.AnnullabileOra());
  BtnAnnulla->setVisible(inCorso);
  // Riprova is hidden after a success, since there is nothing to retry, and disabled when there is
  // no source.
  BtnRiprova->setVisible(!inCorso && !Riuscito);
  BtnRiprova->setEnabled(!inCorso && !Sorgente.isEmpty());
  BtnScegliFile->setEnabled(!inCorso);
  BtnRiavvia->setEnabled(!inCorso);
  BtnChiudi->setEnabled(!inCorso);
  // When idle, the button that returns to the program becomes the default, so Enter presses it.
  if (!inCorso) BtnRiavvia->setDefault(true);
}

void TFRMAggiornamento::FaseCambiata(TAggiornamento::TFase fase) {
  switch (fase) {
    case TAggiornamento::TFase::Scaricamento:
      // Only the host of the address is shown, not the full source.
      EtichettaStato->setText(QStringLiteral("Scaricamento dell'archivio da %1...")
                                  .arg(QUrl(Sorgente).host()));
      break;
    case TAggiornamento::TFase::Lettura:
      EtichettaStato->setText(QStringLiteral("Lettura e controllo delle estrazioni..."));
      // Reading reports no byte count, so a range of 0..0 turns the bar into a busy indicator.
      Barra->setRange(0, 0);
      break;
    case TAggiornamento::TFase::Scrittura:
      EtichettaStato->setText(QStringLiteral("Scrittura delle nuove estrazioni nell'archivio..."));
      break;
  }
  // Whether a cancel is still accepted can change between phases, so the buttons are refreshed.
  Pulsanti();
}

void TFRMAggiornamento::Avanzamento(qint64 ricevuti, qint64 totale) {
  if (totale > 0) {
    Barra->setRange(0, 1000);
    // The product is computed in 64 bits before the cast. For example, 1,500,000 of 3,000,000
    // bytes gives 500, drawn as 50%.
    Barra->setValue(static_cast<int>(1000 * ricevuti / totale));
    Barra->setFormat(QStringLiteral("%1 di %2 (%p%)")
                         .arg(DimensioneInTesto(ricevuti), DimensioneInTesto(totale)));
  } else {
    // Size not announced: a moving bar, and the bytes so far beside the phase.
    Barra->setRange(0, 0);
    EtichettaStato->setText(QStringLiteral("Scaricamento dell'archivio da %1: %2 ricevuti...")
                                .arg(QUrl(Sorgente).host(), DimensioneInTesto(ricevuti)));
  }
}

void TFRMAggiornamento::Fine(const QString& stato) {
  EtichettaStato->setText(stato);
  Pulsanti();
  // ChiudiAlTermine is set by closeEvent during a run. The delayed close happens here, whatever
  // the outcome of the run.
  if (ChiudiAlTermine) close();
}

void TFRMAggiornamento::Concluso(const TEsitoImportazione& esito) {
  // A range of 0..1 with value 1 fills the bar, whatever the byte counts were.
  Barra->setRange(0, 1);
  Barra->setValue(1);
  Barra->setFormat(QStringLiteral("Completato"));
  Riuscito = true;
  EtichettaEsito->setStyleSheet(QStringLiteral("font-weight: bold;"));
  QString testo = QString::fromStdString(TestoEsito(esito)) + QLatin1Char('.');
  // The date is read again from the archive after the write, so it reflects what was committed.
  const QString ultima = UltimaEstrazione(Cartella);
  if (!ultima.isEmpty()) testo += QStringLiteral("\nEstrazioni aggiornate al: %1").arg(ultima);
  EtichettaEsito->setText(testo);
  if (!esito.Conflitti.empty()) {
    QStringList righe;
    // One line for each date whose draw differs from the one held. The held draw was kept.
    for (TData data : esito.Conflitti)
      righe.append(QStringLiteral("Estrazione del %1: diversa da quella in archivio, non "
                                  "sovrascritta.")
                       .arg(QString::fromStdString(DataInTesto(data))));
    ElencoConflitti->setPlainText(righe.join(QLatin1Char('\n')));
    ElencoConflitti->show();
  }
  // A run that added nothing still counts as a success: Riuscito stays true and only the status
  // text differs.
  Fine(esito.Aggiunte > 0 ? QStringLiteral("Aggiornamento completato.")
                          : QStringLiteral("Nessuna estrazione nuova: l'archivio era già "
                                           "aggiornato."));
}

void TFRMAggiornamento::Fallito(const QString& messaggio) {
  Barra->setRange(0, 1000);
  Barra->setValue(0);
  Barra->setFormat(QString());
  EtichettaEsito->setStyleSheet(QStringLiteral("color: #b00020;"));
  EtichettaEsito->setText(messaggio);
  // The beep draws attention to the failure, whose message was put in EtichettaEsito.
  QApplication::beep();
  Fine(QStringLiteral("Aggiornamento non riuscito: l'archivio è rimasto com'era."));
}

void TFRMAggiornamento::Annullato() {
  Barra->setRange(0, 1000);
  Barra->setValue(0);
  Barra->setFormat(QString());
  Fine(QStringLiteral("Aggiornamento annullato: l'archivio è rimasto com'era."));
}

void TFRMAggiornamento::Annulla() {
  EtichettaStato->setText(QStringLiteral("Annullamento in corso..."));
  // Lavoro.Annulla decides whether the cancel is accepted. The outcome then arrives through one of
  // the end signals, not here.
  Lavoro.Annulla();
  // Disabled at once, so repeated clicks do not ask again.
  BtnAnnulla->setEnabled(false);
}

void TFRMAggiornamento::ScegliFile() {
  // The dialog starts in the home folder. An empty result means the dialog was dismissed, and
  // nothing starts.
  const QString file = QFileDialog::getOpenFileName(
      this, QStringLiteral("Archivio delle estrazioni"), QDir::homePath(),
      QStringLiteral("Archivio delle estrazioni (*.txt *.zip);;Tutti i file (*)"));
  if (!file.isEmpty()) AvviaDa(file);
}

void TFRMAggiornamento::Riavvia() {
  // The main program is started detached, with the archive folder passed as --cartella and its own
  // folder as working directory.
  if (!QProcess::startDetached(ProgrammaPrincipale, {QStringLiteral("--cartella"), Cartella},
                               QFileInfo(ProgrammaPrincipale).absolutePath())) {
    // On failure the window stays open and shows the path, so the user can start the program by
    // hand.
    EtichettaEsito->setStyleSheet(QStringLiteral("color: #b00020;"));
    EtichettaEsito->setText(QStringLiteral("Impossibile avviare %1: avviare La Nuova Quintaria "
                                           "a mano.")
                                .arg(ProgrammaPrincipale));
    QApplication::beep();
    return;
  }
  // The window closes only once the program has started. The button is enabled only when idle, so
  // closeEvent accepts.
  close();
}

void TFRMAggiornamento::closeEvent(QCloseEvent* evento) {
  // During a run, closing becomes a cancel and the event is ignored. Fine closes the window once
  // the outcome signal arrives.
  if (Lavoro.InCorso()) {
    // Closing is a cancel: the window goes once the archive is known to be whole.
    ChiudiAlTermine = true;
    Lavoro.Annulla();
    EtichettaStato->setText(QStringLiteral("Annullamento in corso..."));
    evento->ignore();
    return;
  }
  evento->accept();
}
