/*
 * The "Le mie giocate" window: a list of the session's plays with their verified figures, the
 * draws of the selected play, a sentence of totals, and a monthly spending limit with a warning.
 * All data come from TGiocateSessione. Its GiocateCambiate signal makes Aggiorna rebuild the list,
 * which keeps the selection by play Id (stored in the Qt::UserRole data of the kNumero cell) and
 * then refreshes the detail and the limit warning. The plays and verifica.Giocate are read in
 * parallel by index. New plays go through TFRMNuovaGiocata, and deletion goes through a Yes/No
 * question and the session's Togli.
 */
#include "views/giocate.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "archive/data.h"
#include "archive/estrazione.h"
#include "elaboration/giocate.h"
#include "sessione/giocatesessione.h"
#include "views/nuovagiocata.h"
#include "views/servizi.h"

namespace {

// The list's columns.
enum { kNumero, kNome, kNumeri, kRuote, kColpi, kStato, kSpesa, kVinto, kCaso, kSaldo, kVincite,
       // kColonne is the column count, used to highlight a whole row.
       kColonne };
// The detail's columns: date, wheel, the five numbers drawn, what they won.
constexpr int kPrimoEstratto = 2;
// Eight columns: date, wheel, the five numbers drawn, and the wins in the last one.
constexpr int kColonneDettaglio = kPrimoEstratto + 5 + 1;
// A Yes/No question, task-modal.
constexpr int kMessaggioDomanda = 8228;

// kSfondoNuova marks new wins; kSfondoUscito marks a played number that was drawn.
const QColor kSfondoNuova(255, 236, 153);
const QColor kSfondoUscito(255, 213, 79);

QString Euro(int64_t centesimi) { return QString::fromStdString(EuroInTesto(centesimi)); }
QString Euro(const TImporto& importo) { return Euro(importo.Centesimi()); }
QString Data(TData data) { return QString::fromStdString(DataInTesto(data)); }

QString TestoNumeri(const TGiocata& g) {
  QStringList numeri;
  for (const uint8_t n : g.Numeri) numeri << QString::number(n);
  return numeri.join(QLatin1Char(' '));
}

// How the question and the detail name a play: its number, its name, what it plays.
QString DescriviGiocata(const TGiocata& g) {
  // Gives the Id, the name in quotes only when there is one, then numbers, wheels, start date and
  // colpi, with "colpo" used only for 1.
  QString testo = QString::number(g.Id);
  if (!g.Nome.empty()) testo += QStringLiteral(" \"%1\"").arg(QString::fromStdString(g.Nome));
  return testo + QStringLiteral(" (%1 su %2, dal %3 per %4 %5)")
                     .arg(TestoNumeri(g), QString::fromStdString(TestoRuote(g.Ruote)), Data(g.Dal))
                     .arg(g.Colpi)
                     .arg(g.Colpi == 1 ? QStringLiteral("colpo") : QStringLiteral("colpi"));
}

QTableWidget* NuovaTabella(const QString& nome, const QStringList& titoli) {
  auto* t = new QTableWidget(0, static_cast<int>(titoli.size()));
  t->setObjectName(nome);
  t->setHorizontalHeaderLabels(titoli);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setAlternatingRowColors(true);
  t->verticalHeader()->setVisible(false);
  // One row selected at a time, read-only, and rows only six pixels taller than the text.
  t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
  t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  t->horizontalHeader()->setStretchLastSection(true);
  return t;
}

QTableWidgetItem* Cella(const QString& testo, bool destra = false) {
  auto* c = new QTableWidgetItem(testo);
  if (destra) c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return c;
}

void Evidenzia(QTableWidgetItem* cella, const QColor& sfondo) {
  cella->setBackground(sfondo);
  QFont f = cella->font();
  f.setBold(true);
  cella->setFont(f);
}

// What chance returns of 100 euros, in whole euros: over the draws checked, else over one
// draw of every play, else for a bet on the estratto.
int PercentualeCaso(const TVerificaGiocate& verifica, const std::vector<TGiocata>& giocate,
                    const TQuote& quote) {
  TImporto atteso = verifica.Atteso, spesa = verifica.Spesa;
  // Nothing checked yet: one draw of each play is used, and with no plays a single play whose
  // first stake is 100 cents.
  if (spesa.Parti == 0) {
    std::vector<TGiocata> prova = giocate;
    if (prova.empty()) {
      TGiocata estratto;
      estratto.Poste[0] = 100;
      prova.push_back(estratto);
    }
    for (const TGiocata& g : prova) {
      atteso += AttesoPerEstrazione(g, quote);
      int64_t posta = 0;
      for (const int64_t p : g.Poste) posta += p;
      spesa += TImporto::DaCentesimi(posta);
    }
  }
  // Still no spend, for example plays whose stakes are all zero: 0 instead of dividing by zero.
  if (spesa.Parti == 0) return 0;
  // Rounded to nearest: an expected 60 on a spend of 100 gives (6000+50)/100 = 60.
  return static_cast<int>((atteso.Parti * 100 + spesa.Parti / 2) / spesa.Parti);
}

}  // namespace

// Builds the list over the detail in a splitter, then totals, limit and buttons, and fills
// everything through Aggiorna.
TFRMGiocate::TFRMGiocate(TGiocateSessione& giocate, QWidget* genitore)
    : QDialog(genitore), Giocate(giocate) {
  setObjectName(QStringLiteral("FRMGiocate"));
  setWindowTitle(QStringLiteral("Le mie giocate"));

  Elenco = NuovaTabella(QStringLiteral("ElencoGiocate"),
                        {QStringLiteral("N."), QStringLiteral("Nome"), QStringLiteral("Numeri"),
                         QStringLiteral("Ruote"), QStringLiteral("Colpi"),
                         QStringLiteral("Stato"), QStringLiteral("Spesa €"), QStringLiteral("Vinto €"),
                         QStringLiteral("Il caso €"), QStringLiteral("Saldo €"),
                         QStringLiteral("Vincite")});
  Elenco->horizontalHeaderItem(kColpi)->setToolTip(QStringLiteral("Estrazioni verificate su colpi giocati"));
  Elenco->horizontalHeaderItem(kCaso)->setToolTip(
      QStringLiteral("Quanto il caso restituisce in media per le stesse poste"));
  Elenco->horizontalHeaderItem(kVinto)->setToolTip(QStringLiteral("Vincite lorde"));
  // The figures keep their width; the name takes what is left, so the list fits 800 pixels.
  Elenco->horizontalHeader()->setStretchLastSection(false);
  Elenco->horizontalHeader()->setSectionResizeMode(kNome, QHeaderView::Stretch);
  Elenco->setTextElideMode(Qt::ElideRight);

  TitoloDettaglio = new QLabel;
  TitoloDettaglio->setObjectName(QStringLiteral("TitoloDettaglio"));
  TitoloDettaglio->setWordWrap(true);
  Dettaglio = NuovaTabella(QStringLiteral("DettaglioGiocata"),
                           {QStringLiteral("Data"), QStringLiteral("Ruota"), QStringLiteral("1°"),
                            QStringLiteral("2°"), QStringLiteral("3°"), QStringLiteral("4°"),
                            QStringLiteral("5°"), QStringLiteral("Vincita")});
  auto* parteDettaglio = new QWidget;
  auto* colonnaDettaglio = new QVBoxLayout(parteDettaglio);
  colonnaDettaglio->setContentsMargins(0, 0, 0, 0);
  colonnaDettaglio->addWidget(TitoloDettaglio);
  colonnaDettaglio->addWidget(Dettaglio, 1);
  auto* divisore = new QSplitter(Qt::Vertical);
  divisore->addWidget(Elenco);
  divisore->addWidget(parteDettaglio);
  divisore->setChildrenCollapsible(false);

  TestoTotali = new QLabel;
  TestoTotali->setObjectName(QStringLiteral("Totali"));
  TestoTotali->setWordWrap(true);
  TestoTotali->setTextInteractionFlags(Qt::TextSelectableByMouse);

  CampoLimite = new QLineEdit;
  CampoLimite->setObjectName(QStringLiteral("LimiteMensile"));
  CampoLimite->setPlaceholderText(QStringLiteral("nessuno"));
  CampoLimite->setMaximumWidth(100);
  CampoLimite->setToolTip(
      QStringLiteral("Quanto al massimo vuoi spendere in un mese; vuoto per nessun limite"));
  ErroreLimite = new QLabel;
  ErroreLimite->setObjectName(QStringLiteral("ErroreLimite"));
  ErroreLimite->setStyleSheet(QStringLiteral("color: #c62828;"));
  ErroreLimite->setWordWrap(true);
  ErroreLimite->hide();
  auto* limite = new QHBoxLayout;
  auto* etichettaLimite = new QLabel(QStringLiteral("&Limite di spesa mensile (€):"));
  etichettaLimite->setBuddy(CampoLimite);
  limite->addWidget(etichettaLimite);
  limite->addWidget(CampoLimite);
  limite->addWidget(ErroreLimite, 1);

  TestoAvviso = new QLabel;
  TestoAvviso->setObjectName(QStringLiteral("AvvisoLimite"));
  TestoAvviso->setWordWrap(true);
  TestoAvviso->setStyleSheet(QStringLiteral("color: #c62828; font-weight: bold;"));
  TestoAvviso->hide();

  PulsanteNuova = new QPushButton(QStringLiteral("&Nuova giocata..."));
  PulsanteNuova->setObjectName(QStringLiteral("PulsanteNuova"));
  PulsanteElimina = new QPushButton(QStringLiteral("&Elimina..."));
  PulsanteElimina->setObjectName(QStringLiteral("PulsanteElimina"));
  auto* pulsanti = new QDialogButtonBox(QDialogButtonBox::Close);
  pulsanti->addButton(PulsanteNuova, QDialogButtonBox::ActionRole);
  pulsanti->addButton(PulsanteElimina, QDialogButtonBox::ActionRole);
  pulsanti->button(QDialogButtonBox::Close)->setText(QStringLiteral("Chiudi"));
  pulsanti->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("PulsanteChiudi"));
  // Enter in the limit field must not close the window.
  for (QAbstractButton* b : pulsanti->buttons())
    if (auto* p = qobject_cast<QPushButton*>(b)) p->setAutoDefault(false);

  auto* colonna = new QVBoxLayout(this);
  colonna->addWidget(divisore, 1);
  colonna->addWidget(TestoTotali);
  colonna->addLayout(limite);
  colonna->addWidget(TestoAvviso);
  colonna->addWidget(pulsanti);

  // Within a small screen, frame included.
  QSize dimensione(760, 540);
  // The parent's screen when there is a parent, else the primary one; 16x38 leaves room for the
  // frame.
  if (const QScreen* schermo = genitore ? genitore->screen() : QGuiApplication::primaryScreen())
    dimensione = dimensione.boundedTo(schermo->availableGeometry().size() - QSize(16, 38));
  resize(dimensione);

  connect(pulsanti, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(PulsanteNuova, &QPushButton::clicked, this, [this] { NuovaGiocata(); });
  connect(PulsanteElimina, &QPushButton::clicked, this, &TFRMGiocate::EliminaSelezionata);
  connect(Elenco, &QTableWidget::itemSelectionChanged, this, &TFRMGiocate::MostraDettaglio);
  connect(CampoLimite, &QLineEdit::editingFinished, this, &TFRMGiocate::LeggiLimite);
  connect(&Giocate, &TGiocateSessione::GiocateCambiate, this, &TFRMGiocate::Aggiorna);
  Aggiorna();
}

// One window per parent, found by object name among its direct children and reused. A window with
// no parent is deleted on close; every call shows, raises and activates it.
TFRMGiocate* TFRMGiocate::Apri(TGiocateSessione& giocate, QWidget* genitore) {
  auto* finestra = genitore ? genitore->findChild<TFRMGiocate*>(QStringLiteral("FRMGiocate"),
                                                                Qt::FindDirectChildrenOnly)
                            : nullptr;
  if (!finestra) {
    finestra = new TFRMGiocate(giocate, genitore);
    if (!genitore) finestra->setAttribute(Qt::WA_DeleteOnClose);
  }
  finestra->show();
  finestra->raise();
  finestra->activateWindow();
  return finestra;
}

// Returns 0 when nothing is selected.
int64_t TFRMGiocate::IdSelezionato() const {
  const QList<QTableWidgetItem*> scelte = Elenco->selectedItems();
  if (scelte.isEmpty()) return 0;
  return Elenco->item(scelte.front()->row(), kNumero)->data(Qt::UserRole).toLongLong();
}

// Selects the first row holding that Id; false when no row does.
bool TFRMGiocate::Seleziona(int64_t id) {
  for (int r = 0; r < Elenco->rowCount(); ++r)
    if (Elenco->item(r, kNumero)->data(Qt::UserRole).toLongLong() == id) {
      Elenco->selectRow(r);
      return true;
    }
  return false;
}

void TFRMGiocate::Aggiorna() {
  // The Id is read before the table is cleared, so the same play can be selected again afterwards.
  const int64_t scelta = IdSelezionato();
  const std::vector<TGiocata>& giocate = Giocate.Giocate();
  const TVerificaGiocate& verifica = Giocate.Verifica();
  {
    // While the rows are rebuilt, itemSelectionChanged does not reach MostraDettaglio with a
    // half-filled table.
    const QSignalBlocker blocco(Elenco);
    Elenco->setRowCount(0);
    Elenco->setRowCount(static_cast<int>(giocate.size()));
    // Rows are filled only up to the shorter of the plays and their verification.
    for (size_t i = 0; i < giocate.size() && i < verifica.Giocate.size(); ++i) {
      const TGiocata& g = giocate[i];
      const TVerificaGiocata& v = verifica.Giocate[i];
      const int r = static_cast<int>(i);
      int nuove = 0;
      // Each win the session marks as new, looked up by play Id, date, wheel and sorte, adds one.
      for (const TVincitaGiocata& w : v.Dettaglio) nuove += Giocate.Nuova({g.Id, w.Data, w.Ruota, w.Sorte});
      // In cents, negative when less was won than spent.
      const int64_t saldo = v.Vinto.Centesimi() - v.Spesa.Centesimi();
      auto* numero = Cella(QString::number(g.Id), true);
      numero->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(g.Id));
      Elenco->setItem(r, kNumero, numero);
      auto* nome = Cella(QString::fromStdString(g.Nome));
      nome->setToolTip(nome->text());
      Elenco->setItem(r, kNome, nome);
      Elenco->setItem(r, kNumeri, Cella(TestoNumeri(g)));
      Elenco->setItem(r, kRuote, Cella(QString::fromStdString(TestoRuote(g.Ruote))));
      // Draws checked over colpi played, for example "2/5".
      Elenco->setItem(r, kColpi, Cella(QStringLiteral("%1/%2").arg(v.Estrazioni).arg(g.Colpi), true));
      Elenco->setItem(r, kStato, Cella(QString::fromUtf8(StatoGiocata(v))));
      Elenco->setItem(r, kSpesa, Cella(Euro(v.Spesa), true));
      Elenco->setItem(r, kVinto, Cella(Euro(v.Vinto), true));
      Elenco->setItem(r, kCaso, Cella(Euro(v.Atteso), true));
      Elenco->setItem(r, kSaldo, Cella(Euro(saldo), true));
      QString vincite = QString::number(v.Vincite);
      if (nuove > 0)
        vincite += nuove == 1 ? QStringLiteral(" (1 nuova)") : QStringLiteral(" (%1 nuove)").arg(nuove);
      Elenco->setItem(r, kVincite, Cella(vincite));
      if (nuove > 0)
        for (int c = 0; c < kColonne; ++c) Evidenzia(Elenco->item(r, c), kSfondoNuova);
    }
  }

  const int64_t saldo = verifica.Vinto.Centesimi() - verifica.Spesa.Centesimi();
  TestoTotali->setText(
      QStringLiteral("Totale di %1 %2: spesi %3 €, vinti %4 € lordi (%5 € netti), saldo %6 €. "
                     "Per le stesse poste il caso restituisce in media %7 €: su 100 € giocati "
                     "il caso ne restituisce in media %8.")
          .arg(giocate.size())
          .arg(giocate.size() == 1 ? QStringLiteral("giocata") : QStringLiteral("giocate"))
          .arg(Euro(verifica.Spesa), Euro(verifica.Vinto),
               Euro(CentesimiNetti(verifica.Vinto, Giocate.Quote())), Euro(saldo),
               Euro(verifica.Atteso))
          .arg(PercentualeCaso(verifica, giocate, Giocate.Quote())));
  PulsanteElimina->setEnabled(!giocate.empty());
  // When nothing was selected or the play is gone, the first row is selected.
  if (scelta == 0 || !Seleziona(scelta)) {
    if (Elenco->rowCount() > 0) Elenco->selectRow(0);
  }
  // Called directly as well, so the detail is refreshed even when no selection change fires, as
  // with an empty list.
  MostraDettaglio();
  AggiornaLimite();
}

// The selected play's draws, each wheel on a row with the five numbers drawn; its numbers
// among them highlighted, the row's wins beside.
void TFRMGiocate::MostraDettaglio() {
  // The row is found by Id, and its verification at the same index.
  Dettaglio->setRowCount(0);
  const int64_t id = IdSelezionato();
  const std::vector<TGiocata>& giocate = Giocate.Giocate();
  const TVerificaGiocate& verifica = Giocate.Verifica();
  const auto estrazioni = Giocate.Estrazioni();
  size_t i = 0;
  while (i < giocate.size() && giocate[i].Id != id) ++i;
  if (id == 0 || i >= giocate.size() || i >= verifica.Giocate.size()) {
    // The hint appears only when there are no plays; a list with nothing selected shows an empty
    // title.
    TitoloDettaglio->setText(giocate.empty() ? QStringLiteral("Nessuna giocata: \"Nuova giocata\" ne registra una.")
                                             : QString());
    return;
  }
  const TGiocata& g = giocate[i];
  const TVerificaGiocata& v = verifica.Giocate[i];
  QStringList poste;
  // Only sorti with a positive stake are listed.
  for (int s = 0; s < kNumeroSorti; ++s)
    if (g.Poste[s] > 0)
      poste << QStringLiteral("%1 %2 €").arg(QString::fromUtf8(NomiSorti[s]).toLower(), Euro(g.Poste[s]));
  TitoloDettaglio->setText(
      QStringLiteral("Giocata %1; %2. Estrazioni verificate: %3 di %4.")
          .arg(DescriviGiocata(g), poste.join(QStringLiteral(", ")))
          .arg(v.Estrazioni)
          .arg(g.Colpi));
  // With no archive or no draws checked, only the title is shown.
  if (!estrazioni || v.Estrazioni == 0) return;

  // Indexed directly by number, 1 to 90.
  bool giocato[91] = {};
  for (const uint8_t n : g.Numeri) giocato[n] = true;
  size_t w = 0;  // the next win of the detail, in draw and wheel order
  // The checked draws start at v.Prima and are cut at the end of the archive.
  for (int e = v.Prima; e < v.Prima + v.Estrazioni && e < estrazioni->Conteggio(); ++e) {
    for (int ruota = 0; ruota < kNumeroRuote; ++ruota) {
      // Ruote is a bit mask: bit ruota set means that wheel is played.
      if (!((g.Ruote >> ruota) & 1u)) continue;
      const int riga = Dettaglio->rowCount();
      Dettaglio->insertRow(riga);
      Dettaglio->setItem(riga, 0, Cella(Data(estrazioni->Data(e))));
      Dettaglio->setItem(riga, 1, Cella(QString::fromUtf8(NomiRuote[ruota])));
      const uint8_t* numeri = estrazioni->Numeri(e, ruota);
      for (int p = 0; p < 5; ++p) {
        // A zero number is shown as an empty cell.
        auto* cella = Cella(numeri[p] ? QString::number(numeri[p]) : QString(), true);
        if (numeri[p] && giocato[numeri[p]]) Evidenzia(cella, kSfondoUscito);
        Dettaglio->setItem(riga, kPrimoEstratto + p, cella);
      }
      QStringList vincite;
      bool nuova = false;
      while (w < v.Dettaglio.size() && v.Dettaglio[w].Estrazione < e) ++w;
      for (size_t k = w; k < v.Dettaglio.size() && v.Dettaglio[k].Estrazione == e; ++k) {
        const TVincitaGiocata& x = v.Dettaglio[k];
        if (x.Ruota != ruota) continue;
        // Sorte here counts from 1, while the stakes above are indexed from 0.
        vincite << QStringLiteral("%1 %2 €").arg(QString::fromUtf8(NomiSorti[x.Sorte - 1]), Euro(x.Importo));
        nuova = nuova || Giocate.Nuova({g.Id, x.Data, x.Ruota, x.Sorte});
      }
      QString testo = vincite.join(QStringLiteral(", "));
      if (nuova) testo += QStringLiteral(" (nuova)");
      auto* cella = Cella(testo);
      if (nuova) Evidenzia(cella, kSfondoNuova);
      Dettaglio->setItem(riga, kColonneDettaglio - 1, cella);
    }
  }
}

// Opens the new-play form window-modal and deletes it on close. A given proposal replaces the
// defaults entirely. On acceptance the registered play is selected, and the form is returned to
// the caller.
TFRMNuovaGiocata* TFRMGiocate::NuovaGiocata(const std::optional<TGiocata>& proposta) {
  auto* modulo = new TFRMNuovaGiocata(Giocate, this);
  modulo->setAttribute(Qt::WA_DeleteOnClose);
  TGiocata iniziale;
  iniziale.Colpi = 1;
  // A new play is usually for the next draw.
  if (const auto estrazioni = Giocate.Estrazioni(); estrazioni && estrazioni->Conteggio() > 0)
    iniziale.Dal = estrazioni->Data(estrazioni->Conteggio() - 1) + 1;
  modulo->Imposta(proposta ? *proposta : iniziale);
  connect(modulo, &QDialog::accepted, this, [this, modulo] { Seleziona(modulo->Registrata()); });
  modulo->setWindowModality(Qt::WindowModal);
  modulo->show();
  return modulo;
}

void TFRMGiocate::EliminaSelezionata() {
  // The play is found by the selected Id; with no match nothing happens.
  const int64_t id = IdSelezionato();
  for (const TGiocata& g : Giocate.Giocate()) {
    if (g.Id != id) continue;
    const QString domanda =
        QStringLiteral("Eliminare la giocata %1?\rLa giocata e le sue vincite non si potranno recuperare.")
            .arg(DescriviGiocata(g));
    if (MostraMessaggio(domanda, QStringLiteral("Le mie giocate"), kMessaggioDomanda | kPredefinitoSecondo) !=
        kRispostaSi)
      return;
    QString errore;
    // Only a failed Togli is reported, with its error text.
    if (!Giocate.Togli(id, &errore)) Avvisa(errore);
    return;
  }
}

void TFRMGiocate::ImpostaLimiteMensile(int64_t centesimi) {
  // Zero or a negative value means no limit and leaves the field empty.
  Limite = centesimi > 0 ? centesimi : 0;
  CampoLimite->setText(Limite > 0 ? Euro(Limite) : QString());
  ErroreLimite->hide();
  AggiornaLimite();
}

// Empty text means no limit. Text that does not parse shows the error and keeps the old limit; an
// unchanged value sets nothing and emits nothing.
void TFRMGiocate::LeggiLimite() {
  const QString testo = CampoLimite->text().trimmed();
  std::optional<int64_t> valore = int64_t{0};
  if (!testo.isEmpty()) valore = DecimaleInCentesimi(testo.toStdString(), INT64_MAX / 1000);
  if (!valore) {
    ErroreLimite->setText(
        QStringLiteral("Il limite non è un importo in euro (per esempio 50 o 50,00): lasciare vuoto per nessun limite."));
    ErroreLimite->show();
    return;
  }
  ErroreLimite->hide();
  if (*valore == Limite) return;
  ImpostaLimiteMensile(*valore);
  emit LimiteMensileScelto(Limite);
}

// A ticket is paid when it is played: the months whose plays cost more than the limit.
void TFRMGiocate::AggiornaLimite() {
  QStringList oltre;
  // Only months whose spend is strictly above the limit are listed, each as a two-digit month, the
  // year and the spend.
  if (Limite > 0)
    for (const TSpesaMese& m : SpesaPerMese(Giocate.Giocate()))
      if (m.Centesimi > Limite)
        oltre << QStringLiteral("%1/%2 (%3 €)")
                     .arg(m.Mese, 2, 10, QLatin1Char('0'))
                     .arg(m.Anno)
                     .arg(Euro(m.Centesimi));
  // Without a limit, or with no month over it, the warning is cleared and hidden.
  if (oltre.isEmpty()) {
    TestoAvviso->clear();
    TestoAvviso->hide();
    return;
  }
  TestoAvviso->setText(
      QStringLiteral("Hai superato il limite di spesa mensile di %1 € che ti sei dato: %2 %3. "
                     "Se il gioco ti crea problemi chiama il numero verde 800 558822.")
          .arg(Euro(Limite), oltre.size() == 1 ? QStringLiteral("nel mese") : QStringLiteral("nei mesi"),
               oltre.join(QStringLiteral(", "))));
  TestoAvviso->show();
}

// The text shown in the totals and in the warning.
QString TFRMGiocate::Totali() const { return TestoTotali->text(); }
QString TFRMGiocate::AvvisoLimite() const { return TestoAvviso->text(); }
