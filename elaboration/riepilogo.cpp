/*
 * Builds the summary of a run from its request and its result, turns it back into a request, and
 * makes the texts that reports show of it. The summary copies the request's settings, takes the
 * date and contest from the draw the run picked, and records the date of the archive's last draw.
 * RichiestaDi copies the same fields back and fixes the draw by date and contest.
 */
#include "elaboration/riepilogo.h"

#include <algorithm>

#include "engine/metodi.h"

std::optional<TRiepilogoElaborazione> RiepilogoElaborazione(
    const TIstantaneaArchivio& archivio, const TImpostazioniElaborazione& impostazioni,
    const TRisultatoElaborazione& risultato) {
  if (!risultato.Estrazione) return std::nullopt;
  TRiepilogoElaborazione r;
  r.Metodo = impostazioni.Metodo;
  r.Prima = impostazioni.Prima;
  r.Seconda = impostazioni.Seconda;
  r.Data = risultato.Estrazione->Data;
  r.Concorso = risultato.Estrazione->Concorso;
  // An empty archive gives 0. Otherwise this is the date of its last draw, at index Conteggio() -
  // 1.
  r.AggiornateAl = archivio.Conteggio() > 0 ? archivio.Data(archivio.Conteggio() - 1) : 0;
  r.Verifica = impostazioni.Verifica;
  r.Verificate = risultato.Verificate;
  r.Gioco = impostazioni.Gioco;
  r.Selezione = impostazioni.Selezione;
  r.Vincite = impostazioni.Vincite;
  return r;
}

TImpostazioniElaborazione RichiestaDi(const TRiepilogoElaborazione& riepilogo) {
  TImpostazioniElaborazione i;
  i.Metodo = riepilogo.Metodo;
  i.Prima = riepilogo.Prima;
  i.Seconda = riepilogo.Seconda;
  i.Estrazione = TEstrazioneScelta{riepilogo.Data, riepilogo.Concorso};
  i.Verifica = riepilogo.Verifica;
  i.Gioco = riepilogo.Gioco;
  i.Selezione = riepilogo.Selezione;
  i.Vincite = riepilogo.Vincite;
  return i;
}

int EstrazioniVerificate(const TRiepilogoElaborazione& riepilogo) {
  // With N = 30, a run that also verified its extra draw (Verificate 31) gives 30, while one that
  // found only 12 monthly draws gives 12.
  return std::min(riepilogo.Verifica, riepilogo.Verificate);
}

std::string TestoEstrazione(const TRiepilogoElaborazione& riepilogo) {
  return TestoEstrazione(TEstrazioneScelta{riepilogo.Data, riepilogo.Concorso});
}

std::string TestoRuoteElaborate(const TRiepilogoElaborazione& riepilogo) {
  using T = TSceltaRuota::TTipo;
  // All wheels on both choosers means pairs. All wheels with one wheel or none as the second
  // choice shows plain "Tutte", and the second choice is dropped.
  if (riepilogo.Prima.Tipo == T::Tutte)
    return riepilogo.Seconda.Tipo == T::Tutte ? "Tutte (a coppie)" : "Tutte";
  std::string testo = TestoScelta(riepilogo.Prima);
  // A second choice of "Nessuna", or of all wheels, adds nothing, so the text stays "Bari".
  if (riepilogo.Seconda.Tipo == T::Ruota) testo += " e " + TestoScelta(riepilogo.Seconda);
  return testo;
}

std::string DescrizioneElaborazione(const TRiepilogoElaborazione& riepilogo) {
  return std::string(NomeMetodo(riepilogo.Metodo)) + ", " + TestoRuoteElaborate(riepilogo) +
         ", estrazione " + TestoEstrazione(riepilogo);
}
