/*
 * Gates and prints the last run's forecasts. RisultatiDaMostrare warns and refuses when the last
 * run was interrupted or no results are available. StampaPrevisioni calls it first, then gathers
 * each forecast row's cells and prints them in a dialog under a heading built from the run's
 * settings.
 */
#include "views/risultati.h"

#include "archive/data.h"
#include "engine/metodi.h"
#include "sessione/sessione.h"
#include "views/servizi.h"
#include "views/stampante.h"

bool RisultatiDaMostrare(const TSessione& sessione, const QString& nessuno) {
  const auto& ultima = sessione.Ultima();
  // An interrupted run is reported only while nothing is running; otherwise availability alone
  // decides.
  if (!sessione.InEsecuzione() && ultima && ultima->Interrotta()) {
    Avvisa(QStringLiteral("L'ultima elaborazione è stata interrotta: le previsioni non sono state "
                          "calcolate.\rPremere \"Esegui\" per elaborarle."));
    return false;
  }
  if (sessione.RisultatiDisponibili()) return true;
  Avvisa(nessuno);
  return false;
}

TIntestazioneCicloAltre IntestazionePrevisioni(const TUltimaElaborazione& ultima) {
  return TStampaCicloAltre::Intestazione(ultima.Impostazioni);
}

bool StampaPrevisioni(const TSessione& sessione, QWidget* genitore) {
  // The default message for "no results" applies here.
  if (!RisultatiDaMostrare(sessione)) return false;
  std::vector<TCelleGriglia> righe;
  righe.reserve(sessione.Righe().size());
  for (const TRigaPrevisione& r : sessione.Righe()) righe.push_back(r.Celle());
  return StampaConDialogo(TStampaCicloAltre::Geometria(),
                          TStampaCicloAltre::Contenuto(IntestazionePrevisioni(*sessione.Ultima()), righe),
                          genitore);
}
