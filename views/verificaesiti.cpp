/*
 * Builds and runs the modal "Verifica Uscite Previsione" window. Apri leads through Prepara to
 * exec, and each non-spontaneous show runs FormShow. For one-block runs, FormShow starts a 500 ms
 * timer whose timeout calls AvviaLetturaAttesa. For several blocks, it fills the wheel list and
 * reads block 0 through CambioRuota and LeggiStatistica. AvviaLettura runs a TLettoreEsiti on the
 * Lettore worker and posts batches back to RiceviLotto, then posts the ending to RiceviFine. Every
 * post carries the reading number Lettura, which FermaLettura raises after joining the worker, so
 * late posts are ignored. Closing goes through done and FormClose, which stop the reading.
 */
#include "views/verificaesiti.h"

#include <chrono>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "archive/estrazione.h"
#include "report/stampereport.h"
#include "sessione/sessione.h"
#include "views/icone.h"
#include "views/servizi.h"
#include "views/risultati.h"
#include "views/stampante.h"
#include "views/schermo.h"

namespace {

// Parented to the grid, so it is deleted with it; installed on the viewport, it recomputes the
// column widths at every viewport resize and never consumes the event.
class TColonneDistribuite : public QObject {
 public:
  TColonneDistribuite(QTableView* griglia, std::vector<int> base)
      : QObject(griglia), Griglia(griglia), Base(std::move(base)) {}

  bool eventFilter(QObject* oggetto, QEvent* evento) override {
    if (evento->type() == QEvent::Resize) Distribuisci();
    return QObject::eventFilter(oggetto, evento);
  }

 private:
  void Distribuisci() {
    int totale = 0;
    for (int b : Base) totale += b;
    // A viewport narrower than the summed base widths gives extra 0, so every column keeps its
    // base width.
    const int extra = std::max(0, Griglia->viewport()->width() - totale);
    int dato = 0;
    for (size_t c = 0; c < Base.size(); ++c) {
      // Each column gets a share of the extra width proportional to its base; the last one takes
      // whatever rounding left over. Example: bases {100,100,100} and viewport 400 give extra 100,
      // shares 33, 33 and 34, so the columns fill exactly 400.
      const int parte = c + 1 == Base.size() ? extra - dato : extra * Base[c] / totale;
      dato += parte;
      Griglia->horizontalHeader()->resizeSection(static_cast<int>(c), Base[c] + parte);
    }
  }

  QTableView* Griglia;
  std::vector<int> Base;
};

constexpr int kAltezzaRiga = 20;
constexpr int kIntervalloTimer = 500;  // ms between showing and the start of the reading
// A batch goes to the window at least this often, so rows appear while a long file is read
// and the interface thread gets a few large appends instead of millions of small ones.
constexpr auto kIntervalloLotti = std::chrono::milliseconds(40);
// 16384 records: a batch is sent at this size even if 40 ms have not passed.
constexpr size_t kLottoMassimo = 1 << 14;

struct TColonnaEsiti {
  int Larghezza;
  const char* Campione;  // the widest text the column usually holds
};
// Indexed like TitoliColonneEsiti; these widths are only minimums, widened in the constructor for
// the current font.
const TColonnaEsiti kColonne[kColonneEsiti] = {
    {92, "255-30/12/2026"}, {200, "12.45.78.90.11"}, {64, "NZ"},
    {64, "100"},            {64, "Quaterno"},         {115, "12.45.78.90.11"},
};

}  // namespace

// --- TFRMVerificaEsiti ----------------------------------------------------------------

TFRMVerificaEsiti::TFRMVerificaEsiti(QWidget* genitore) : QDialog(genitore) {
  setObjectName(QStringLiteral("FRMVerificaEsiti"));
  setWindowTitle(QStringLiteral("Verifica Uscite Previsione - "));
  setModal(true);
  setSizeGripEnabled(true);

  Comandi = new QToolBar(QStringLiteral("Comandi"), this);
  Comandi->setObjectName(QStringLiteral("Comandi"));
  Comandi->setMovable(false);
  Comandi->setIconSize(QSize(20, 20));
  Comandi->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  AzioneStampa = Comandi->addAction(Icona(TIcona::Stampa), QStringLiteral("Stampa"));
  AzioneStampa->setObjectName(QStringLiteral("Stampa"));
  AzioneStampa->setToolTip(QStringLiteral("Stampa l'elenco delle uscite"));
  auto* spazio = new QWidget(Comandi);
  spazio->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  Comandi->addWidget(spazio);
  AzioneEsci = Comandi->addAction(Icona(TIcona::Esci), QStringLiteral("Esci"));
  AzioneEsci->setObjectName(QStringLiteral("Esci"));
  AzioneEsci->setToolTip(QStringLiteral("Chiude la finestra"));

  auto* etichettaRuote = new QLabel(QStringLiteral("Ruote Da Visualizzare:"), this);
  etichettaRuote->setStyleSheet(QStringLiteral("color: #0000ff;"));
  SceltaRuota = new QComboBox(this);
  SceltaRuota->setObjectName(QStringLiteral("SceltaRuota"));
  SceltaRuota->setEditable(false);
  SceltaRuota->setMinimumContentsLength(9);
  SceltaRuota->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  SceltaRuota->setMaxVisibleItems(20);
  SceltaRuota->setEnabled(false);

  EtichettaPosizione = new QLabel(QStringLiteral("Posizione n.:"), this);
  EtichettaPosizione->setObjectName(QStringLiteral("Posizione"));
  QFont rosso = EtichettaPosizione->font();
  rosso.setBold(true);
  rosso.setUnderline(true);
  EtichettaPosizione->setFont(rosso);
  EtichettaPosizione->setStyleSheet(QStringLiteral("color: #ff0000;"));

  ModelloGriglia = new TModelloEsiti(this);
  Griglia = new QTableView(this);
  Griglia->setObjectName(QStringLiteral("Griglia"));
  Griglia->setModel(ModelloGriglia);
  Griglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Griglia->setSelectionMode(QAbstractItemView::SingleSelection);
  Griglia->setWordWrap(false);
  Griglia->setCornerButtonEnabled(false);
  Griglia->verticalHeader()->setVisible(false);
  Griglia->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Griglia->verticalHeader()->setDefaultSectionSize(kAltezzaRiga);
  QHeaderView* titoli = Griglia->horizontalHeader();
  titoli->setSectionsClickable(false);  // a title click does nothing
  titoli->setHighlightSections(false);
  titoli->setStretchLastSection(false);
  // The widths were made for an 8-point font: widened where today's font needs it.
  const QFontMetrics metrica(Griglia->font());
  QFont grassetto = Griglia->font();
  grassetto.setBold(true);
  const QFontMetrics metricaTitoli(grassetto);
  int larghezza = 0;
  // Each column's width is the larger of its listed width and the wider of its sample (regular
  // font) and its title (bold), plus 14 pixels.
  for (int c = 0; c < kColonneEsiti; ++c) {
    const int serve =
        std::max(metrica.horizontalAdvance(QString::fromUtf8(kColonne[c].Campione)),
                 metricaTitoli.horizontalAdvance(QString::fromUtf8(TitoliColonneEsiti[c]))) +
        14;
    titoli->resizeSection(c, std::max(kColonne[c].Larghezza, serve));
    larghezza += titoli->sectionSize(c);
  }
  // At least 625 pixels wide, or the sum of the columns plus 24 when that is larger.
  Griglia->setMinimumSize(std::max(625, larghezza + 24), 280);
  // A wider window (maximised) spreads the extra width over the columns in proportion
  // to their widths; narrower, they keep the widths above.
  std::vector<int> base;
  for (int c = 0; c < kColonneEsiti; ++c) base.push_back(titoli->sectionSize(c));
  // The base widths are taken after the widening above, so a maximised window never goes below
  // them.
  Griglia->viewport()->installEventFilter(new TColonneDistribuite(Griglia, std::move(base)));

  BarraStato = new QStatusBar(this);
  BarraStato->setObjectName(QStringLiteral("BarraStato"));
  BarraStato->setSizeGripEnabled(false);
  RigaStato = new QLabel(BarraStato);
  RigaStato->setObjectName(QStringLiteral("RigaStato"));
  RigaStato->setFixedWidth(250);
  BarraStato->addWidget(RigaStato);

  auto* scelta = new QHBoxLayout;
  scelta->setContentsMargins(6, 4, 6, 0);
  scelta->addWidget(etichettaRuote);
  scelta->addWidget(SceltaRuota);
  scelta->addSpacing(24);
  scelta->addWidget(EtichettaPosizione);
  scelta->addStretch(1);

  auto* verticale = new QVBoxLayout(this);
  verticale->setContentsMargins(0, 0, 0, 0);
  verticale->setSpacing(4);
  verticale->addWidget(Comandi);
  verticale->addLayout(scelta);
  verticale->addWidget(Griglia, 1);
  verticale->addWidget(BarraStato);

  // AttesaLettura is a member object; becoming a child of the window is what lets it be found by
  // its object name.
  AttesaLettura.setParent(this);
  AttesaLettura.setObjectName(QStringLiteral("AttesaLettura"));
  AttesaLettura.setSingleShot(true);
  AttesaLettura.setInterval(kIntervalloTimer);
  connect(&AttesaLettura, &QTimer::timeout, this, &TFRMVerificaEsiti::AvviaLetturaAttesa);
  // activated fires only on a user's choice, not on setCurrentIndex, which is why FormShow calls
  // CambioRuota itself.
  connect(SceltaRuota, &QComboBox::activated, this, &TFRMVerificaEsiti::CambioRuota);
  connect(AzioneStampa, &QAction::triggered, this, &TFRMVerificaEsiti::Stampa);
  connect(AzioneEsci, &QAction::triggered, this, &TFRMVerificaEsiti::Esci);

  AdattaAlloSchermo(this, QSize(std::max(627, Griglia->minimumWidth()), 369));
}

// The worker posts to this window, so its reading is cancelled and joined before the members go
// away.
TFRMVerificaEsiti::~TFRMVerificaEsiti() { FermaLettura(); }

// Without a parent, a temporary window is run modally on the stack. With one, the single direct
// child named FRMVerificaEsiti is reused. The session signals are connected only when that child
// is created, so FermaLettura is never connected twice.
bool TFRMVerificaEsiti::Apri(TSessione& sessione, QWidget* genitore) {
  if (!RisultatiDaMostrare(sessione, QStringLiteral("Non Risulta Elaborata nessuna Previsione !!")))
    return false;
  const TUltimaElaborazione& ultima = *sessione.Ultima();
  const TRiepilogoElaborazione& imp = ultima.Impostazioni;
  // The second wheel's text is produced only when the run had a second choice.
  const bool seconda = imp.Seconda.Tipo != TSceltaRuota::TTipo::Nessuna;
  const TDatiVerificaEsiti dati =
      DatiDa(ultima.Risultato, imp.Metodo, QString::fromStdString(TestoScelta(imp.Prima)),
             seconda ? QString::fromStdString(TestoScelta(imp.Seconda)) : QString());
  if (!genitore) {
    TFRMVerificaEsiti finestra;
    return finestra.Apri(dati, true);
  }
  auto* finestra = genitore->findChild<TFRMVerificaEsiti*>(QStringLiteral("FRMVerificaEsiti"),
                                                          Qt::FindDirectChildrenOnly);
  if (!finestra) {
    finestra = new TFRMVerificaEsiti(genitore);
    connect(&sessione, &TSessione::EsecuzioneIniziata, finestra, &TFRMVerificaEsiti::FermaLettura);
    connect(&sessione, &TSessione::ArchivioInChiusura, finestra, &TFRMVerificaEsiti::FermaLettura);
  }
  return finestra->Apri(dati, true);
}

TDatiVerificaEsiti TFRMVerificaEsiti::DatiDa(const TRisultatoElaborazione& risultato,
                                             TMetodo metodo, const QString& primaRuota,
                                             const QString& secondaRuota) {
  TDatiVerificaEsiti d;
  d.NomeFileEsiti = risultato.NomeFileEsiti;
  d.NomeMetodo = QString::fromUtf8(NomeMetodo(metodo));
  d.NumeroBlocchi = risultato.NumeroBlocchi;
  d.MigliorePrevisione = risultato.MigliorePrevisione;
  d.MigliorePerBlocco = risultato.MigliorePerBlocco;
  d.Ruota = primaRuota;
  // Only runs with Modo 2 name both wheels: "A" and "B" give "A - B". In any other mode the second
  // name is dropped even if given.
  if (risultato.Modo == 2 && !secondaRuota.isEmpty()) d.Ruota += QStringLiteral(" - ") + secondaRuota;
  return d;
}

bool TFRMVerificaEsiti::Prepara(const TDatiVerificaEsiti& dati, bool statisticaElaborata) {
  const int blocchi = dati.NumeroBlocchi;
  // Only 1, kNumeroRuote or kBlocchiMassimi blocks count as a completed run; any other count is
  // refused like a missing file.
  const bool eseguita = statisticaElaborata && (blocchi == 1 || blocchi == kNumeroRuote ||
                                                blocchi == kBlocchiMassimi);
  if (!eseguita || dati.NomeFileEsiti.empty() ||
      !QFileInfo(QString::fromStdString(dati.NomeFileEsiti)).isFile()) {
    Avvisa(QStringLiteral("Non Risulta Elaborata nessuna Previsione !!"));
    return false;
  }
  // The old reading is joined and its number retired before the values change, so none of its
  // queued rows can land under the new data.
  FermaLettura();
  Valori = dati;
  return true;
}

bool TFRMVerificaEsiti::Apri(const TDatiVerificaEsiti& dati, bool statisticaElaborata) {
  if (!Prepara(dati, statisticaElaborata)) return false;
  // The window is centred on its screen's available area before each modal run.
  if (const QScreen* schermo = screen()) {
    QRect r = frameGeometry();
    r.moveCenter(schermo->availableGeometry().center());
    move(r.topLeft());
  }
  exec();
  return true;
}

void TFRMVerificaEsiti::showEvent(QShowEvent* evento) {
  QDialog::showEvent(evento);
  // Spontaneous show events come from the window system (e.g. restoring the window); only a show
  // made by the program restarts the reading.
  if (!evento->spontaneous()) FormShow();
}

void TFRMVerificaEsiti::FormShow() {
  FermaLettura();
  ModelloGriglia->Azzera(kRigheVerificaAperta);  // AzzeraGriglia
  // A count left from an earlier opening would describe another run.
  RigaStato->clear();
  FineConTesto = false;
  SceltaRuota->clear();
  // One block: the position label (here with no space after the colon) is set now, and the reading
  // waits for the timer. Several blocks: the first wheel is selected and read immediately.
  if (Valori.NumeroBlocchi == 1) {
    SceltaRuota->setEnabled(false);
    EtichettaPosizione->setText(QStringLiteral("Posizione n.:") + QString::number(Valori.MigliorePrevisione));
    AttesaLettura.start();
  } else {
    SceltaRuota->setEnabled(true);
    for (const std::string& voce : VociBlocchi(Valori.NumeroBlocchi))
      SceltaRuota->addItem(QString::fromStdString(voce));
    SceltaRuota->setCurrentIndex(0);
    CambioRuota(0);
  }
  setWindowTitle(QStringLiteral("Verifica Uscite Previsione - ") + Valori.NomeMetodo);
}

void TFRMVerificaEsiti::AvviaLetturaAttesa() {
  // Stopping the timer makes a direct call equivalent to a timeout; the filter leaves Blocco
  // unset, and finale false means no " - Lettura terminata".
  AttesaLettura.stop();
  if (Valori.NumeroBlocchi == 1) {
    TFiltroEsiti filtro;
    filtro.Posizione = Valori.MigliorePrevisione;
    AvviaLettura(filtro, false);
  }
}

void TFRMVerificaEsiti::CambioRuota(int indice) {
  // An index of -1 (empty list) or beyond the items is ignored, leaving the current rows.
  if (indice < 0 || indice >= SceltaRuota->count()) return;
  BloccoScelto = indice;
  ModelloGriglia->Azzera(kRigheVerificaBlocco);
  LeggiStatistica();
}

void TFRMVerificaEsiti::LeggiStatistica() {
  // Called from CambioRuota, BloccoScelto and currentIndex are the same block: one picks the best
  // position, the other filters the file.
  const int posizione = Valori.MigliorePerBlocco[BloccoScelto];
  EtichettaPosizione->setText(QStringLiteral("Posizione n.: ") + QString::number(posizione));
  TFiltroEsiti filtro;
  filtro.Posizione = posizione;
  filtro.Blocco = SceltaRuota->currentIndex();
  AvviaLettura(filtro, true);
}

void TFRMVerificaEsiti::AvviaLettura(const TFiltroEsiti& filtro, bool finale) {
  // FermaLettura raises Lettura first, so the number captured below belongs to this new reading
  // alone.
  FermaLettura();
  FineConTesto = finale;
  InLettura = true;
  const uint64_t lettura = Lettura;
  // The reader gets the file's name, the filter and the pace by value; it reports its
  // batches through the post box, each tagged with the number of its reading.
  Lettore.Avvia(
      [lettura, filtro, ritmo = Ritmo, nome = Valori.NomeFileEsiti](
          TInterruzione& interruzione, const TPosta<TFRMVerificaEsiti>& posta) {
        // Each batch is moved into a closure handed to the post box, which calls RiceviLotto on
        // the window with the reading number and the running total.
        auto invia = [&](std::vector<TEsito> esiti, uint64_t contati) {
          posta([lettura, esiti = std::move(esiti), contati](TFRMVerificaEsiti& f) {
            f.RiceviLotto(lettura, esiti, contati);
          });
        };
        TFineLettura fine;
        try {
          TLettoreEsiti lettore(nome);
          std::vector<TEsito> lotto;
          auto ultimoInvio = std::chrono::steady_clock::now();
          bool primo = true;
          bool altri = true;
          while (altri && !interruzione.Richiesta()) {
            altri = lettore.Leggi(filtro, lotto);
            const auto adesso = std::chrono::steady_clock::now();
            // The first non-empty batch goes out at once so rows show quickly; after that, a batch
            // goes when the file has no more records, when it reaches 16384, or when 40 ms have
            // passed since the last send.
            if (!lotto.empty() && (primo || !altri || lotto.size() >= kLottoMassimo ||
                                   adesso - ultimoInvio >= kIntervalloLotti)) {
              // Contati is cumulative: with batches of 100 and 250, the status shows 100, then
              // 350.
              fine.Contati += lotto.size();
              invia(std::move(lotto), fine.Contati);
              // Re-initialised after the move, so the next records start in an empty vector.
              lotto = {};
              primo = false;
              ultimoInvio = adesso;
              // The pace runs on the worker after each batch, with the same token the loop checks.
              if (ritmo) ritmo(interruzione);
            }
          }
          // Leftover records are sent only when the reading was not cancelled.
          if (!lotto.empty() && !interruzione.Richiesta()) {
            fine.Contati += lotto.size();
            invia(std::move(lotto), fine.Contati);
          }
        } catch (const std::exception& e) {
          // A failure keeps the count of the records already posted and travels to RiceviFine as
          // text.
          fine.Errore = QString::fromStdString(e.what());
        }
        return fine;
      },
      [this, lettura](TFineLettura fine) { RiceviFine(lettura, fine); });
}

void TFRMVerificaEsiti::FermaLettura() {
  AttesaLettura.stop();
  // Cancel, then join: a reading waited for never ends for the window.
  Lettore.Attendi();
  // Whatever the old reading still has queued carries the old number and is dropped.
  ++Lettura;
  InLettura = false;
}

QString TFRMVerificaEsiti::TestoStato(uint64_t contati) const {
  return QStringLiteral("Previsione lette: ") + QString::number(contati);
}

void TFRMVerificaEsiti::RiceviLotto(uint64_t lettura, const std::vector<TEsito>& esiti,
                                    uint64_t contati) {
  // A batch from a retired reading is dropped.
  if (lettura != Lettura) return;
  ModelloGriglia->Aggiungi(esiti);
  RigaStato->setText(TestoStato(contati));
}

void TFRMVerificaEsiti::RiceviFine(uint64_t lettura, const TFineLettura& fine) {
  if (lettura != Lettura) return;
  InLettura = false;
  if (FineConTesto)
    RigaStato->setText(TestoStato(fine.Contati) + QStringLiteral(" - Lettura terminata"));
  // The signal goes out before any failure warning is shown.
  emit LetturaTerminata();
  // The rows read before a failure stay; the failure is told once they are shown.
  if (!fine.Errore.isEmpty()) Avvisa(fine.Errore);
}

TContenutoReport TFRMVerificaEsiti::ContenutoStampa() const {
  // One-block runs print the run's wheels; otherwise the wheel chosen in the list is printed.
  const QString ruota = Valori.NumeroBlocchi == 1 ? Valori.Ruota : SceltaRuota->currentText();
  const TModelloEsiti* modello = ModelloGriglia;
  // The cell function reads the model when it is called, not when the content is built, so it
  // needs the window still alive.
  return TStampaVerifica::Contenuto(Valori.NomeMetodo, ruota, EtichettaPosizione->text(),
                                    modello->RigheGriglia(),
                                    [modello](int riga, int colonna) {
                                      return modello->Testo(riga, colonna);
                                    });
}

void TFRMVerificaEsiti::Stampa() {
  // Cancelling and finishing leave the window the same, so the result is not used.
  StampaConDialogo(TStampaVerifica::Geometria(), ContenutoStampa(), this);
}

void TFRMVerificaEsiti::Esci() { close(); }

void TFRMVerificaEsiti::FormClose() {
  // With the list disabled, no choice can start a new reading after closing.
  SceltaRuota->setEnabled(false);
  // Nobody sees the rows once the window is closed: the file is let go at once.
  FermaLettura();
}

// Accept, reject and close all end in done, so the reading has stopped by the time exec returns.
void TFRMVerificaEsiti::done(int risultato) {
  FormClose();
  QDialog::done(risultato);
}

