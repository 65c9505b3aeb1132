#include "app/paginaarchivio.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "archive/archivio.h"
#include "archive/estrazione.h"
#include "views/icone.h"

namespace {

constexpr const char* kSuggerimentoInattivo =
    "Funzione dell'archivio non ancora disponibile in questa versione";

QString Testo(const std::string& s) { return QString::fromStdString(s); }

QAction* Comando(QToolBar* barra, const QString& testo, const QString& suggerimento, TIcona icona) {
  QAction* a = barra->addAction(Icona(icona), testo);
  a->setToolTip(suggerimento);
  a->setStatusTip(QString());
  return a;
}

QLabel* Etichetta(const QString& testo, QWidget* genitore) {
  auto* l = new QLabel(testo, genitore);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

// The fields show the current draw; editing them belongs to the editor.
QLineEdit* CampoArchivio(const QString& nome, int larghezza, QWidget* genitore) {
  auto* campo = new QLineEdit(genitore);
  campo->setObjectName(nome);
  campo->setFixedWidth(larghezza);
  campo->setAlignment(Qt::AlignCenter);
  campo->setReadOnly(true);
  return campo;
}

}  // namespace

TPaginaArchivio::TPaginaArchivio(const QString& cartella, QWidget* genitore)
    : QWidget(genitore), Cartella(cartella) {
  setObjectName(QStringLiteral("PaginaArchivio"));
  auto* verticale = new QVBoxLayout(this);
  verticale->setContentsMargins(6, 4, 6, 6);
  verticale->setSpacing(4);
  CreaBarre();
  verticale->addWidget(Navigatore);
  verticale->addWidget(Navigatore2);
  CreaCorpo();
  AbilitaNavigatore();
}

void TPaginaArchivio::CreaBarre() {
  auto nuovaBarra = [this](const QString& nome) {
    auto* barra = new QToolBar(nome, this);
    barra->setObjectName(nome);
    barra->setIconSize(QSize(16, 16));
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return barra;
  };
  const QString inattivo = QString::fromUtf8(kSuggerimentoInattivo);
  Navigatore = nuovaBarra(QStringLiteral("Navigatore"));
  NavInizio = Comando(Navigatore, QStringLiteral("Inizio"), QStringLiteral("Inizio"), TIcona::Inizio);
  NavPrec = Comando(Navigatore, QStringLiteral("Prec."), QStringLiteral("Prec."), TIcona::Precedente);
  NavSucc = Comando(Navigatore, QStringLiteral("Succ."), QStringLiteral("Succ."), TIcona::Successivo);
  NavFine = Comando(Navigatore, QStringLiteral("Fine"), QStringLiteral("Fine"), TIcona::Fine);
  Navigatore->addSeparator();
  NavNuovo = Comando(Navigatore, QStringLiteral("Nuovo"), inattivo, TIcona::Nuovo);
  NavElimina = Comando(Navigatore, QStringLiteral("Elimina"), inattivo, TIcona::Elimina);
  NavModifica = Comando(Navigatore, QStringLiteral("Modifica"), inattivo, TIcona::Modifica);
  Navigatore2 = nuovaBarra(QStringLiteral("Navigatore 2"));
  NavConferma = Comando(Navigatore2, QStringLiteral("Conferma"), inattivo, TIcona::Conferma);
  NavAnnulla = Comando(Navigatore2, QStringLiteral("Annulla"), inattivo, TIcona::Annulla);
  NavRicarica = Comando(Navigatore2, QStringLiteral("Ricarica"), QStringLiteral("Ricarica"),
                        TIcona::Ricarica);
  auto* distanziatore = new QWidget(Navigatore2);
  distanziatore->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  Navigatore2->addWidget(distanziatore);
  Navigatore2->addSeparator();
  CopiaIncolla = Comando(Navigatore2, QStringLiteral("Copia e Incolla Estrazione"), inattivo,
                         TIcona::Incolla);
  const std::pair<QAction*, const char*> nomi[] = {
      {NavInizio, "NavInizio"},     {NavPrec, "NavPrec"},         {NavSucc, "NavSucc"},
      {NavFine, "NavFine"},         {NavNuovo, "NavNuovo"},       {NavElimina, "NavElimina"},
      {NavModifica, "NavModifica"}, {NavConferma, "NavConferma"}, {NavAnnulla, "NavAnnulla"},
      {NavRicarica, "NavRicarica"}, {CopiaIncolla, "CopiaIncolla"}};
  for (const auto& [azione, nome] : nomi) azione->setObjectName(QString::fromLatin1(nome));
  for (QAction* a : {NavNuovo, NavElimina, NavModifica, NavConferma, NavAnnulla, CopiaIncolla}) {
    a->setEnabled(false);
  }

  auto sposta = [this](auto passo) {
    return [this, passo] {
      if (!Dati || InEsecuzione) return;
      passo(Dati->TBArchivio);
      MostraEstrazioneArchivio();
    };
  };
  connect(NavInizio, &QAction::triggered, this, sposta([](TVistaArchivio& v) { v.Primo(); }));
  connect(NavPrec, &QAction::triggered, this, sposta([](TVistaArchivio& v) {
            v.Precedente();
            if (v.InizioFile()) v.Primo();
          }));
  connect(NavSucc, &QAction::triggered, this, sposta([](TVistaArchivio& v) {
            v.Successivo();
            if (v.FineFile()) v.Ultimo();
          }));
  connect(NavFine, &QAction::triggered, this, sposta([](TVistaArchivio& v) { v.Ultimo(); }));
  connect(NavRicarica, &QAction::triggered, this, sposta([](TVistaArchivio& v) { v.Ricarica(); }));
}

void TPaginaArchivio::CreaCorpo() {
  auto* riquadro = new QFrame(this);
  riquadro->setFrameShape(QFrame::StyledPanel);
  auto* corpo = new QHBoxLayout(riquadro);
  corpo->setContentsMargins(10, 8, 10, 8);
  corpo->setSpacing(16);

  auto* estrazione = new QGridLayout();
  estrazione->setHorizontalSpacing(4);
  estrazione->setVerticalSpacing(3);
  auto* intestazione = new QHBoxLayout();
  intestazione->addWidget(Etichetta(QStringLiteral("Concorso n."), riquadro));
  EditConcorso = CampoArchivio(QStringLiteral("EditConcorso"), 54, riquadro);
  intestazione->addWidget(EditConcorso);
  intestazione->addSpacing(10);
  intestazione->addWidget(Etichetta(QStringLiteral("Del"), riquadro));
  EditData = CampoArchivio(QStringLiteral("EditData"), 96, riquadro);
  intestazione->addWidget(EditData);
  intestazione->addStretch();
  estrazione->addLayout(intestazione, 0, 0, 1, 6);
  QWidget* precedente = EditData;
  setTabOrder(EditConcorso, EditData);
  EditConcorso->installEventFilter(this);
  EditData->installEventFilter(this);
  for (int r = 0; r < kNumeroRuote; ++r) {
    auto* nome = Etichetta(QString::fromUtf8(NomiRuoteMaiuscoli[r]), riquadro);
    nome->setStyleSheet(QStringLiteral("color: #1f4e9c;"));
    estrazione->addWidget(nome, r + 1, 0);
    for (int p = 1; p <= 5; ++p) {
      auto* e = CampoArchivio(QString::fromLatin1(CodiciRuote[r]) + QString::number(p), 38, riquadro);
      estrazione->addWidget(e, r + 1, p);
      setTabOrder(precedente, e);
      precedente = e;
      e->installEventFilter(this);
      EditNumeri[5 * r + p - 1] = e;
    }
  }
  corpo->addLayout(estrazione);

  PulsanteAggiorna = new QPushButton(
      QStringLiteral("Clicca qui ed aggiorna in modo automatico\n"
                     "l'archivio del programma e utilizzalo subito \n"
                     "           in tutte le sue metodologie"),
      riquadro);
  PulsanteAggiorna->setObjectName(QStringLiteral("PulsanteAggiorna"));
  PulsanteAggiorna->setToolTip(QString::fromUtf8(kSuggerimentoInattivo));
  PulsanteAggiorna->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  PulsanteAggiorna->setMinimumHeight(120);
  PulsanteAggiorna->setStyleSheet(QStringLiteral(
      "QPushButton { background: #ffe135; border: 1px solid #c9a800; border-radius: 6px;"
      " font-weight: bold; color: #3a2f00; padding: 8px; }"
      "QPushButton:hover { background: #ffea5c; }"
      "QPushButton:disabled { background: #fff0a0; color: #6d6330; }"));
  PulsanteAggiorna->setEnabled(false);
  auto* destra = new QVBoxLayout();
  destra->addStretch(1);
  destra->addWidget(PulsanteAggiorna, 3);
  destra->addStretch(1);
  corpo->addLayout(destra, 1);

  static_cast<QVBoxLayout*>(layout())->addWidget(riquadro, 1);
}

void TPaginaArchivio::ImpostaArchivio(TDatiArchivio* dati) {
  Dati = dati;
  MostraEstrazioneArchivio();
}

void TPaginaArchivio::ImpostaEsecuzione(bool inEsecuzione) {
  InEsecuzione = inEsecuzione;
  AbilitaNavigatore();
}

bool TPaginaArchivio::ChiusuraConsentita() { return true; }

void TPaginaArchivio::MostraEstrazioneArchivio() {
  const bool presente = Dati && Dati->TBArchivio.Aperta() && !Dati->TBArchivio.Vuota() &&
                        Dati->TBArchivio.IndiceCorrente() >= 0;
  EditConcorso->setText(presente ? Testo(Dati->TBArchivio.CampoTesto(kOrdinaleConcorso)) : QString());
  EditData->setText(presente ? Testo(Dati->TBArchivio.CampoTesto(kOrdinaleEstraz)) : QString());
  for (int i = 0; i < 55; ++i) {
    EditNumeri[i]->setText(presente ? Testo(Dati->TBArchivio.CampoTesto(i + 2)) : QString());
  }
  AbilitaNavigatore();
}

void TPaginaArchivio::AbilitaNavigatore() {
  const bool aperta = Dati && Dati->TBArchivio.Aperta() && !InEsecuzione;
  const int indice = aperta ? Dati->TBArchivio.IndiceCorrente() : -1;
  const int ultimo = aperta ? Dati->TBArchivio.NumeroRecord() - 1 : -1;
  NavInizio->setEnabled(aperta && indice > 0);
  NavPrec->setEnabled(aperta && indice > 0);
  NavSucc->setEnabled(aperta && indice >= 0 && indice < ultimo);
  NavFine->setEnabled(aperta && indice >= 0 && indice < ultimo);
  NavRicarica->setEnabled(aperta);
}

// Enter moves from editor to editor, as a player typing a draw expects.
bool TPaginaArchivio::eventFilter(QObject* oggetto, QEvent* evento) {
  if (evento->type() == QEvent::KeyPress) {
    const int tasto = static_cast<QKeyEvent*>(evento)->key();
    if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
      focusNextChild();
      return true;
    }
  }
  return QWidget::eventFilter(oggetto, evento);
}
