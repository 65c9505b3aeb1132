/*
 * Keeps the player's plays from the store in the session's folder, checks them against the
 * session's current snapshot, and tells which wins an archive change brought. The session's
 * signals drive it: an opened archive clears the new wins and sets a fresh baseline, a closed one
 * only tells the views, and a changed one compares the cached check with a new one. Verifica
 * caches its result under the snapshot pointer and the store's version, so Apri, Cambia and the
 * handlers call it before GiocateCambiate to fix the baseline. Chiavi turns a check into sorted
 * keys for set_difference and binary_search.
 */
#include "sessione/giocatesessione.h"

#include <algorithm>

#include <QDir>

#include "sessione/sessione.h"

namespace {
// An empty archive's snapshot, built once on first use, so the check can run with no draws while
// no archive is open.
const TIstantaneaArchivio& Vuota() {
  static const TIstantaneaArchivio vuota{TArchivio()};
  return vuota;
}
}  // namespace

TGiocateSessione::TGiocateSessione(TSessione& sessione, QObject* genitore)
    : QObject(genitore), Sessione(sessione) {
  setObjectName(QStringLiteral("GiocateSessione"));
  connect(&Sessione, &TSessione::ArchivioCambiato, this, &TGiocateSessione::ArchivioCambiato);
  // A new archive is a new baseline: what it holds already is no news.
  connect(&Sessione, &TSessione::ArchivioAperto, this, [this] {
    Nuove.clear();
    Verifica();
    emit GiocateCambiate();
  });
  connect(&Sessione, &TSessione::ArchivioChiuso, this, [this] { emit GiocateCambiate(); });
}

TGiocateSessione::~TGiocateSessione() = default;

bool TGiocateSessione::Apri(QString* errore) {
  const std::string cartella = QDir::toNativeSeparators(Sessione.Cartella()).toStdString();
  try {
    Quote_ = LeggiQuote(cartella);
    Archivio.Apri(cartella, PasswordArchivio());
  } catch (const std::exception& e) {
    // On a failure the store is closed, but the check and the signal still run, so the views drop
    // the previous list.
    Archivio.Chiudi();
    if (errore) *errore = QString::fromUtf8(e.what());
    Verifica();
    emit GiocateCambiate();
    return false;
  }
  // The baseline the next change of the archive is compared with.
  Verifica();
  emit GiocateCambiate();
  return true;
}

bool TGiocateSessione::Ricarica(QString* errore) { return Apri(errore); }

const std::vector<TGiocata>& TGiocateSessione::Giocate() const { return Archivio.Giocate(); }

const TVerificaGiocate& TGiocateSessione::Verifica() const {
  const auto istantanea = Sessione.Istantanea();
  // The check is made again when the snapshot is another object (the session makes a new one on
  // each archive change) or the store's version moved after a write to the plays.
  if (istantanea != IstantaneaVerificata || Archivio.Versione() != VersioneVerificata) {
    // Hundreds of plays take a few milliseconds: cheap enough for the interface thread.
    Calcolata = VerificaGiocate(Archivio.Giocate(), istantanea ? *istantanea : Vuota(), Quote_);
    IstantaneaVerificata = istantanea;
    VersioneVerificata = Archivio.Versione();
  }
  return Calcolata;
}

bool TGiocateSessione::Cambia(const std::function<void()>& modifica, QString* errore) {
  try {
    modifica();
  } catch (const std::exception& e) {
    // A failed change leaves the cached check and the views as they were: no check, no signal.
    if (errore) *errore = QString::fromUtf8(e.what());
    return false;
  }
  // A play's past wins are no news of the archive.
  Verifica();
  emit GiocateCambiate();
  return true;
}

bool TGiocateSessione::Aggiungi(const TGiocata& giocata, int64_t* id, QString* errore) {
  return Cambia(
      [&] {
        const int64_t nuovo = Archivio.Aggiungi(giocata);
        if (id) *id = nuovo;
      },
      errore);
}

bool TGiocateSessione::Togli(int64_t id, QString* errore) {
  return Cambia([&] { Archivio.Togli(id); }, errore);
}

bool TGiocateSessione::Nuova(const TChiaveVincita& chiave) const {
  return std::binary_search(Nuove.begin(), Nuove.end(), chiave);
}

std::vector<TChiaveVincita> TGiocateSessione::Chiavi(const TVerificaGiocate& verifica) const {
  std::vector<TChiaveVincita> chiavi;
  for (const TVerificaGiocata& g : verifica.Giocate)
    for (const TVincitaGiocata& w : g.Dettaglio) chiavi.push_back({g.Id, w.Data, w.Ruota, w.Sorte});
  // The defaulted ordering sorts by play, then date, wheel and sorte; set_difference here and
  // binary_search in Nuova both need this order.
  std::sort(chiavi.begin(), chiavi.end());
  return chiavi;
}

void TGiocateSessione::ArchivioCambiato() {
  // The check before the change (still cached for the old snapshot), then after it.
  const std::vector<TChiaveVincita> prima = Chiavi(Calcolata);
  // With no snapshot checked before, every win would look new, so the comparison is skipped and
  // Nuove stays empty.
  const bool confronto = IstantaneaVerificata != nullptr;
  const TVerificaGiocate& dopo = Verifica();
  Nuove.clear();
  if (confronto) {
    const std::vector<TChiaveVincita> ora = Chiavi(dopo);
    // For example, before {(3,d1,0,2)} and after {(3,d1,0,2),(3,d2,1,2)} leave Nuove =
    // {(3,d2,1,2)}.
    std::set_difference(ora.begin(), ora.end(), prima.begin(), prima.end(), std::back_inserter(Nuove));
  }
  emit GiocateCambiate();
  if (Nuove.empty()) return;
  // Once, in words: how many wins, on which plays, for how much.
  TImporto importo;
  std::vector<int64_t> giocate;
  for (const TVerificaGiocata& g : dopo.Giocate)
    for (const TVincitaGiocata& w : g.Dettaglio)
      if (Nuova({g.Id, w.Data, w.Ruota, w.Sorte})) {
        importo += w.Importo;
        // A play's wins sit together in its Dettaglio, so comparing with the last id adds each
        // play once.
        if (giocate.empty() || giocate.back() != g.Id) giocate.push_back(g.Id);
      }
  QStringList numeri;
  for (const int64_t id : giocate) numeri << QString::number(id);
  const QString testo =
      (Nuove.size() == 1 ? QStringLiteral("Una nuova vincita")
                         : QStringLiteral("%1 nuove vincite").arg(Nuove.size())) +
      (giocate.size() == 1 ? QStringLiteral(" della giocata %1").arg(numeri.front())
                           : QStringLiteral(" delle giocate %1").arg(numeri.join(QStringLiteral(", ")))) +
      QStringLiteral(": %1 euro lordi.").arg(QString::fromStdString(EuroInTesto(importo.Centesimi())));
  Sessione.AnnunciaStato(testo);
  // The status line is written first; the signal then carries only the count.
  emit VinciteNuove(static_cast<int>(Nuove.size()));
}
