/*
 * Builds the "Chi Sono ?" dialog: a title, a framed column of caption and value labels for system,
 * processor and memory, the responsible-gaming notice and an OK button. The constructor leaves the
 * value labels empty, and each showing queues FormShow to fill them. The processor clock comes
 * from a TLavoro task run on a thread pool; its result is written into the label on the dialog's
 * thread, while the other values are set at once. Escape does not close the dialog.
 */
#include "app/informazioni.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/piattaforma.h"
#include "engine/comuni.h"

QString AvvisoMinori() { return QStringLiteral("Gioco vietato ai minori di 18 anni"); }

QString AvvisoGiocoResponsabile() {
  return QStringLiteral(
      "Il gioco è vietato ai minori di 18 anni. Nessun metodo cambia le probabilità di "
      "un'estrazione: giocare con moderazione.\nTelefono Verde nazionale per le "
      "problematiche legate al gioco d'azzardo: 800 558822.");
}

// The Italian locale is fixed here, so the thousands separator is a dot whatever the system locale
// is.
QString TestoMemoria(quint64 kilobyte) {
  // Eight digits read at a glance only in groups of three.
  return QLocale(QLocale::Italian, QLocale::Italy).toString(kilobyte) + QStringLiteral(" KB");
}

TFRMInformazioni::TFRMInformazioni(QWidget* genitore) : QDialog(genitore) {
  setObjectName(QStringLiteral("FRMInformazioni"));
  setWindowTitle(QStringLiteral("Chi Sono ?"));
  setModal(true);
  // With the size fixed, long values and the notice wrap inside the window instead of enlarging
  // it.
  setFixedSize(298, 419);

  auto* titolo = new QLabel(QStringLiteral("La Nuova Quintaria"), this);
  QFont grande = titolo->font();
  grande.setPointSizeF(grande.pointSizeF() * 1.8);
  grande.setBold(true);
  titolo->setFont(grande);
  titolo->setAlignment(Qt::AlignCenter);
  titolo->setStyleSheet(QStringLiteral("color: #1f4e9c;"));

  auto* sottotitolo = new QLabel(QStringLiteral("Metodi ciclometrici per il gioco del Lotto"), this);
  sottotitolo->setAlignment(Qt::AlignCenter);
  sottotitolo->setStyleSheet(QStringLiteral("color: #555;"));

  auto* riquadro = new QFrame(this);
  riquadro->setFrameShape(QFrame::StyledPanel);
  auto* campi = new QVBoxLayout(riquadro);
  // Adds a bold caption with a selectable, wrapping value label below it, indented 8 pixels. The
  // value label is returned for the caller to keep and fill later, and the order of calls is the
  // order on screen.
  auto aggiungi = [&](const QString& didascalia) {
    auto* etichetta = new QLabel(didascalia, riquadro);
    QFont grassetto = etichetta->font();
    grassetto.setBold(true);
    etichetta->setFont(grassetto);
    auto* valore = new QLabel(riquadro);
    valore->setWordWrap(true);
    valore->setTextInteractionFlags(Qt::TextSelectableByMouse);
    valore->setContentsMargins(8, 0, 0, 6);
    campi->addWidget(etichetta);
    campi->addWidget(valore);
    return valore;
  };
  LabelSistema = aggiungi(QStringLiteral("Sistema Operativo:"));
  LabelProcessore = aggiungi(QStringLiteral("Processore:"));
  LabelMemoria = aggiungi(QStringLiteral("Memoria Disponibile:"));
  campi->addStretch();

  auto* pulsanti = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  pulsanti->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  pulsanti->button(QDialogButtonBox::Ok)->setDefault(true);
  pulsanti->setCenterButtons(true);
  connect(pulsanti, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addSpacing(8);
  layout->addWidget(titolo);
  layout->addWidget(sottotitolo);
  layout->addSpacing(8);
  // Stretch factor 1 gives the frame all the spare height, which keeps the notice and the button
  // at the bottom.
  layout->addWidget(riquadro, 1);
  auto* avviso = new QLabel(AvvisoGiocoResponsabile(), this);
  avviso->setObjectName(QStringLiteral("AvvisoGioco"));
  avviso->setWordWrap(true);
  avviso->setTextInteractionFlags(Qt::TextSelectableByMouse);
  avviso->setStyleSheet(QStringLiteral(
      "color: #5a3a00; background: #fff4e5; border: 1px solid #f0c080; padding: 4px;"));
  layout->addWidget(avviso);
  layout->addWidget(pulsanti);
}

void TFRMInformazioni::showEvent(QShowEvent* evento) {
  QDialog::showEvent(evento);
  // Shown first, filled right after, so the window never appears blank.
  QTimer::singleShot(0, this, &TFRMInformazioni::FormShow);
}

void TFRMInformazioni::FormShow() {
  LabelSistema->setText(NomeSistemaOperativo() + QStringLiteral(" Build: ") +
                        QStringLiteral(QUINTARIA_VERSIONE));
  LabelMemoria->setText(TestoMemoria(MemoriaDisponibileKB()));
  Modello = ModelloProcessore();
  // If a measurement from an earlier showing is still running, system and memory are refreshed but
  // the processor label is left to that task. Its callback reads Modello only when it delivers, so
  // it uses the newest model name.
  if (MisuraVelocita.InCorso()) return;
  LabelProcessore->setText(Modello + QStringLiteral(" ..."));
  MisuraVelocita.Avvia(
      [](TInterruzione&, const TPosta<TFRMInformazioni>&) { return GetCpuSpeed(); },
      [this](double velocita) {
        // The 'g' format with 12 significant digits prints a whole value such as 3600 as "3600",
        // with no exponent and no trailing zeros.
        const double mhz = VelocitaNominale(Arrotonda(0, velocita));
        LabelProcessore->setText(Modello + QLatin1Char(' ') + QString::number(mhz, 'g', 12) +
                                 QStringLiteral(" MHZ"));
      });
}

// Any other key reaches QDialog, so Enter still presses the default OK button.
void TFRMInformazioni::keyPressEvent(QKeyEvent* evento) {
  if (evento->key() == Qt::Key_Escape) {
    evento->accept();  // Escape closes nothing here
    return;
  }
  QDialog::keyPressEvent(evento);
}
