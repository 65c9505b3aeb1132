/*
 * Keeps each action paired with the state it needs and re-enables them all from the session and
 * the window's state. Aggiungi builds and records an action; Aggiorna reads the state through the
 * callback and applies it, but only once Attiva has been called.
 */
#include "app/comandi.h"

#include <QAction>

#include "sessione/sessione.h"

TGestoreComandi::TGestoreComandi(const TSessione& sessione, std::function<TStatoFinestra()> stato,
                                 QObject* genitore)
    : QObject(genitore), Sessione(sessione), Stato(std::move(stato)) {
  setObjectName(QStringLiteral("GestoreComandi"));
  // The four session signals all lead to Aggiorna, so actions follow runs starting and ending and
  // the archive opening and closing.
  connect(&sessione, &TSessione::EsecuzioneIniziata, this, &TGestoreComandi::Aggiorna);
  connect(&sessione, &TSessione::EsecuzioneTerminata, this, &TGestoreComandi::Aggiorna);
  connect(&sessione, &TSessione::ArchivioAperto, this, &TGestoreComandi::Aggiorna);
  connect(&sessione, &TSessione::ArchivioChiuso, this, &TGestoreComandi::Aggiorna);
}

QAction* TGestoreComandi::Aggiungi(const char* nome, const QString& testo,
                                   const QString& suggerimento, TIcona icona,
                                   const QKeySequence& tasto, TRichiede richiede,
                                   std::function<void()> esegui) {
  auto* azione = new QAction(Icona(icona), testo, this);
  azione->setObjectName(QString::fromLatin1(nome));
  azione->setStatusTip(QString());
  azione->setToolTip(suggerimento);
  if (!tasto.isEmpty()) {
    azione->setShortcut(tasto);
    // A hint "Grafici" with Ctrl+G becomes "Grafici (Ctrl+G)", with the key written the platform's
    // own way.
    azione->setToolTip(suggerimento + QStringLiteral(" (") +
                       tasto.toString(QKeySequence::NativeText) + QLatin1Char(')'));
  }
  // The lambda owns the moved callback and drops the triggered signal's checked flag.
  connect(azione, &QAction::triggered, this, [esegui = std::move(esegui)] { esegui(); });
  Comandi.push_back({azione, richiede});
  return azione;
}

// Linear search; if two actions share a name, the first one added wins.
QAction* TGestoreComandi::Azione(const QString& nome) const {
  for (const TComando& c : Comandi)
    if (c.Azione->objectName() == nome) return c.Azione;
  return nullptr;
}

void TGestoreComandi::Attiva() {
  Attivo = true;
  Aggiorna();
}

void TGestoreComandi::Aggiorna() {
  if (!Attivo) return;
  const TStatoFinestra stato = Stato();
  const bool libero = !Sessione.InEsecuzione();
  const bool risultati = libero && stato.PaginaElaborazione;
  // MetodoValido is tested before DescrizioneMetodo, so no description is looked up for an invalid
  // method.
  const bool sistema = risultati && MetodoValido(stato.Metodo) &&
                       DescrizioneMetodo(stato.Metodo).HaSistema;
  for (const TComando& c : Comandi) {
    switch (c.Richiede) {
      case TRichiede::Sempre: c.Azione->setEnabled(true); break;
      case TRichiede::Libero: c.Azione->setEnabled(libero); break;
      case TRichiede::Esecuzione: c.Azione->setEnabled(!libero); break;
      // Archivio ignores whether a run is at work.
      case TRichiede::Archivio: c.Azione->setEnabled(Sessione.ArchivioDisponibile()); break;
      case TRichiede::Risultati: c.Azione->setEnabled(risultati); break;
      case TRichiede::Sistema: c.Azione->setEnabled(sistema); break;
    }
  }
}
