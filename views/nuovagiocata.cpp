/*
 * Builds the form of a new play and turns it into a TGiocata checked by the core's rule. Leggi
 * parses each field with the core's readers, then tests each part through ControllaGiocata on a
 * probe play (Prova) that is sound elsewhere, so each fault is shown beside its own field; the
 * whole play is checked last. accept stores the play through TGiocateSessione only when Leggi
 * returns one, otherwise it keeps the dialog open with the error, and it records the new id for
 * Registrata. Imposta fills the fields from a proposed play.
 */
#include "views/nuovagiocata.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include "archive/data.h"
#include "archive/estrazione.h"
#include "sessione/giocatesessione.h"

namespace {

// Converts the core's coded date to a QDate through its civil day; DataNostra does the reverse.
QDate DataQt(TData data) {
  const TGiornoCivile g = DecodificaData(data);
  return QDate(g.Anno, g.Mese, g.Giorno);
}

TData DataNostra(const QDate& data) { return CodificaData(data.year(), data.month(), data.day()); }

// Error labels start hidden and are shown by Segnala only while they hold text.
QLabel* NuovoErrore(const QString& nome) {
  auto* l = new QLabel;
  l->setObjectName(nome);
  l->setWordWrap(true);
  l->setStyleSheet(QStringLiteral("color: #c62828;"));
  l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  l->hide();
  return l;
}

// A play sound in everything but the part under test, so the rule's sentence for that
// part alone can be shown beside its field.
TGiocata Prova(std::vector<uint8_t> numeri) {
  TGiocata g;
  g.Numeri = std::move(numeri);
  // Only the bit of wheel 0 is set, since Imposta reads wheel r from bit r; one colpo and today's
  // date complete a play that is valid apart from its numbers and stakes.
  g.Ruote = 1;
  g.Colpi = 1;
  g.Dal = DataOdierna();
  return g;
}

}  // namespace

TFRMNuovaGiocata::TFRMNuovaGiocata(TGiocateSessione& giocate, QWidget* genitore)
    : QDialog(genitore), Giocate(giocate) {
  setObjectName(QStringLiteral("FRMNuovaGiocata"));
  setWindowTitle(QStringLiteral("Nuova giocata"));

  auto* griglia = new QGridLayout;
  // Column 2 holds the error sentences and takes any extra width.
  griglia->setColumnStretch(2, 1);
  // Room kept for a sentence of the rule on two or three lines, shown or not, so the form
  // does not grow sideways when one appears.
  griglia->setColumnMinimumWidth(2, 260);
  int riga = 0;
  auto etichetta = [](const QString& testo, QWidget* campo) {
    auto* l = new QLabel(testo);
    l->setBuddy(campo);
    return l;
  };

  CampoNumeri = new QLineEdit;
  CampoNumeri->setObjectName(QStringLiteral("Numeri"));
  CampoNumeri->setPlaceholderText(QStringLiteral("da 1 a 10 numeri, per esempio 5 17 23"));
  CampoNumeri->setMinimumWidth(200);
  ErroreNumeri = NuovoErrore(QStringLiteral("ErroreNumeri"));
  griglia->addWidget(etichetta(QStringLiteral("&Numeri:"), CampoNumeri), riga, 0);
  griglia->addWidget(CampoNumeri, riga, 1);
  griglia->addWidget(ErroreNumeri, riga++, 2);

  // The eleven wheels and "Tutte", which stands for the ten regional ones.
  auto* ruote = new QGridLayout;
  ruote->setSpacing(2);
  for (int r = 0; r < kNumeroRuote; ++r) {
    CaselleRuote[r] = new QCheckBox(QString::fromUtf8(NomiRuote[r]));
    CaselleRuote[r]->setObjectName(QStringLiteral("Ruota") + QString::fromUtf8(NomiRuote[r]));
    // Boxes go four to a row: wheel r sits at row r/4, column r%4, so wheel 9 is at row 2, column
    // 1. "Tutte" is placed at row 2, column 3.
    ruote->addWidget(CaselleRuote[r], r / 4, r % 4);
  }
  CasellaTutte = new QCheckBox(QStringLiteral("Tutte"));
  CasellaTutte->setObjectName(QStringLiteral("RuotaTutte"));
  CasellaTutte->setToolTip(QStringLiteral("Le dieci ruote regionali (non la Nazionale)"));
  ruote->addWidget(CasellaTutte, 2, 3);
  ErroreRuote = NuovoErrore(QStringLiteral("ErroreRuote"));
  griglia->addWidget(new QLabel(QStringLiteral("Ruote:")), riga, 0, Qt::AlignTop);
  griglia->addLayout(ruote, riga, 1);
  griglia->addWidget(ErroreRuote, riga++, 2);

  CampoDal = new QDateEdit;
  CampoDal->setObjectName(QStringLiteral("Dal"));
  CampoDal->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  CampoDal->setCalendarPopup(true);
  CampoDal->setMinimumDate(QDate(1871, 1, 1));
  CampoDal->setDate(DataQt(DataOdierna()));
  CampoDal->setToolTip(QStringLiteral("La prima estrazione giocata è la prima in archivio da questa data"));
  griglia->addWidget(etichetta(QStringLiteral("Prima estrazione &dal:"), CampoDal), riga, 0);
  griglia->addWidget(CampoDal, riga++, 1);

  CampoColpi = new QSpinBox;
  CampoColpi->setObjectName(QStringLiteral("Colpi"));
  CampoColpi->setRange(1, kMassimoColpi);
  griglia->addWidget(etichetta(QStringLiteral("&Colpi:"), CampoColpi), riga, 0);
  griglia->addWidget(CampoColpi, riga++, 1);

  for (int s = 0; s < kNumeroSorti; ++s) {
    const QString nome = QString::fromUtf8(NomiSorti[s]);
    CampiPoste[s] = new QLineEdit;
    CampiPoste[s]->setObjectName(QStringLiteral("Posta") + nome);
    CampiPoste[s]->setPlaceholderText(QStringLiteral("non giocato"));
    ErroriPoste[s] = NuovoErrore(QStringLiteral("ErrorePosta") + nome);
    griglia->addWidget(etichetta(QStringLiteral("Posta %1 (€):").arg(nome), CampiPoste[s]), riga, 0);
    griglia->addWidget(CampiPoste[s], riga, 1);
    griglia->addWidget(ErroriPoste[s], riga++, 2);
  }
  ErrorePoste = NuovoErrore(QStringLiteral("ErrorePoste"));
  // This sentence spans the field and error columns below the stakes, since it concerns no single
  // stake.
  griglia->addWidget(ErrorePoste, riga++, 1, 1, 2);

  CampoNome = new QLineEdit;
  CampoNome->setObjectName(QStringLiteral("Nome"));
  CampoNome->setPlaceholderText(QStringLiteral("facoltativo"));
  // The field accepts one character more than the rule's maximum, so an over-long name reaches
  // ControllaGiocata and its sentence is shown instead of the text being cut without a word.
  CampoNome->setMaxLength(static_cast<int>(kMassimoCaratteriNome) + 1);
  ErroreNome = NuovoErrore(QStringLiteral("ErroreNome"));
  griglia->addWidget(etichetta(QStringLiteral("No&me:"), CampoNome), riga, 0);
  griglia->addWidget(CampoNome, riga, 1);
  griglia->addWidget(ErroreNome, riga++, 2);

  ErroreGenerale = NuovoErrore(QStringLiteral("ErroreGenerale"));

  auto* pulsanti = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  pulsanti->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Registra"));
  pulsanti->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("PulsanteRegistra"));
  pulsanti->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));

  auto* colonna = new QVBoxLayout(this);
  colonna->addLayout(griglia);
  colonna->addWidget(ErroreGenerale);
  colonna->addStretch(1);
  colonna->addWidget(pulsanti);

  // Wide enough for the sentences beside the fields, within a small screen.
  QSize dimensione(sizeHint().width(), sizeHint().height());
  // The hint is capped to the free area of the parent's screen, or of the primary screen when
  // there is no parent, less a fixed margin.
  if (const QScreen* schermo = genitore ? genitore->screen() : QGuiApplication::primaryScreen())
    dimensione = dimensione.boundedTo(schermo->availableGeometry().size() - QSize(16, 38));
  resize(dimensione);

  connect(pulsanti, &QDialogButtonBox::accepted, this, &TFRMNuovaGiocata::accept);
  connect(pulsanti, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Ticking "Tutte" checks and locks the boxes it covers.
  connect(CasellaTutte, &QCheckBox::toggled, this, &TFRMNuovaGiocata::AggiornaTutte);
}

void TFRMNuovaGiocata::AggiornaTutte() {
  // "Tutte" holds the regional wheels: their boxes say so and cannot be picked twice.
  const bool tutte = CasellaTutte->isChecked();
  // Wheels below NZ are the ones "Tutte" covers. Unticking it re-enables them but leaves them
  // checked.
  for (int r = 0; r < NZ; ++r) {
    CaselleRuote[r]->setEnabled(!tutte);
    if (tutte) CaselleRuote[r]->setChecked(true);
  }
}

void TFRMNuovaGiocata::Imposta(const TGiocata& proposta) {
  QStringList numeri;
  for (const uint8_t n : proposta.Numeri) numeri << QString::number(n);
  CampoNumeri->setText(numeri.join(QLatin1Char(' ')));
  // "Tutte" is ticked only if every bit of kRuoteTutte is set. AggiornaTutte is then called
  // directly because toggled is emitted only when the box's state actually changes.
  const bool tutte = (proposta.Ruote & kRuoteTutte) == kRuoteTutte;
  CasellaTutte->setChecked(tutte);
  for (int r = 0; r < kNumeroRuote; ++r) CaselleRuote[r]->setChecked((proposta.Ruote >> r) & 1u);
  AggiornaTutte();
  // A zero date or zero colpi leaves the field as it was: today, or 1.
  if (proposta.Dal > 0) CampoDal->setDate(DataQt(proposta.Dal));
  if (proposta.Colpi > 0) CampoColpi->setValue(proposta.Colpi);
  for (int s = 0; s < kNumeroSorti; ++s) {
    const int64_t posta = proposta.Poste[s];
    // A zero stake leaves the field empty, which the form reads as "non giocato".
    CampiPoste[s]->setText(posta > 0 ? QString::fromStdString(EuroInTesto(posta)) : QString());
  }
  CampoNome->setText(QString::fromStdString(proposta.Nome));
}

void TFRMNuovaGiocata::Segnala(QLabel* errore, const std::string& testo) {
  errore->setText(QString::fromStdString(testo));
  errore->setVisible(!testo.empty());
}

std::optional<TGiocata> TFRMNuovaGiocata::Leggi() {
  TGiocata g;
  bool valida = true;
  // Every field is checked even after one fails, so all faults appear at once; each check shows
  // its sentence and clears valida when there is a fault.
  auto esito = [&valida](QLabel* errore, const std::string& testo) {
    Segnala(errore, testo);
    valida = valida && testo.empty();
  };

  const std::string erroreNumeri = LeggiNumeri(CampoNumeri->text().toStdString(), g.Numeri);
  esito(ErroreNumeri, erroreNumeri);

  std::vector<std::string> nomi;
  if (CasellaTutte->isChecked()) nomi.emplace_back("Tutte");
  // When "Tutte" is ticked it is passed by name and the boxes below NZ are skipped, so those
  // wheels are not named twice.
  for (int r = CasellaTutte->isChecked() ? NZ : 0; r < kNumeroRuote; ++r)
    if (CaselleRuote[r]->isChecked()) nomi.emplace_back(NomiRuote[r]);
  esito(ErroreRuote, LeggiRuote(nomi, g.Ruote));

  g.Dal = DataNostra(CampoDal->date());
  g.Colpi = CampoColpi->value();

  bool posta = false;
  // The sorte is counted from 1 because LeggiPosta takes its number; the arrays are indexed from
  // 0.
  for (int s = 1; s <= kNumeroSorti; ++s) {
    const QString testo = CampiPoste[s - 1]->text().trimmed();
    std::string errore;
    if (!testo.isEmpty()) {
      errore = LeggiPosta(testo.toStdString(), s, g.Poste[s - 1]);
      // A sorte needs as many numbers as it names: said beside its stake.
      if (errore.empty() && erroreNumeri.empty()) {
        // The probe carries only this stake and the parsed numbers. It is tried only when the
        // numbers parsed, so the stake's sentence never repeats the numbers' fault.
        TGiocata prova = Prova(g.Numeri);
        prova.Poste[s - 1] = g.Poste[s - 1];
        errore = ControllaGiocata(prova);
      }
      posta = true;
    }
    esito(ErroriPoste[s - 1], errore);
  }
  // With no stake at all, the rule's sentence for a stakeless play comes from a probe of one
  // number.
  esito(ErrorePoste, posta ? std::string() : ControllaGiocata(Prova({1})));

  g.Nome = CampoNome->text().trimmed().toStdString();
  {
    // The name is tested alone, on a probe that already has a first-sorte stake, so only the name
    // can fail.
    TGiocata prova = Prova({1});
    prova.Poste[0] = 100;
    prova.Nome = g.Nome;
    esito(ErroreNome, ControllaGiocata(prova));
  }

  // Whatever the fields alone cannot show (the date's range) is said under them.
  Segnala(ErroreGenerale, valida ? ControllaGiocata(g) : std::string());
  // The sentences shown may need more lines than the form had.
  const int altezza = layout()->totalHeightForWidth(width());
  if (altezza > height()) resize(width(), altezza);
  // A general fault also blocks, because valida reflects only the sentences beside the fields.
  if (!valida || ErroreGenerale->isVisible()) return std::nullopt;
  return g;
}

void TFRMNuovaGiocata::accept() {
  const std::optional<TGiocata> giocata = Leggi();
  if (!giocata) return;
  QString errore;
  int64_t id = 0;
  // A refusal from the session keeps the dialog open with its message under the fields. Numero is
  // set only on success, so Registrata stays 0 after a cancel or a refusal.
  if (!Giocate.Aggiungi(*giocata, &id, &errore)) {
    Segnala(ErroreGenerale, errore.toStdString());
    return;
  }
  Numero = id;
  QDialog::accept();
}
