/*
 * Picks one draw per month: in the "15" mode the first draw on days 15 to 20, in the "last" mode
 * the latest on day 25 or later, always looked up in the whole archive. The filter accepts a draw
 * only when it is its month's pick and serves both the window's view and the index list a run
 * walks; CalcolaEstrazioni only estimates a count for a progress bar.
 */
#include "elaboration/selezione.h"

#include <algorithm>

std::optional<TData> DataSceltaDelMese(const TArchivio& archivio, int anno, int mese,
                                       TSelezione selezione) {
  if (selezione == TSelezione::UltimaDelMese) {
    // Backwards from the month's last day, so the latest draw from the 25th on wins; a month with
    // none there yields nothing.
    for (int giorno = GiorniNelMese(anno, mese); giorno >= 25; --giorno) {
      const TData data = CodificaData(anno, mese, giorno);
      if (archivio.IndiceDi(data) >= 0) return data;
    }
    return std::nullopt;
  }
  for (int giorno = 15; giorno <= 20; ++giorno) {
    const TData data = CodificaData(anno, mese, giorno);
    if (archivio.IndiceDi(data) >= 0) return data;
  }
  return std::nullopt;
}

TVistaArchivio::TFiltro TBEstrattiFilterRecord(const TArchivio& archivio, TSelezione selezione) {
  return [&archivio, selezione](const TEstrazione& estrazione) {
    const TGiornoCivile giorno = DecodificaData(estrazione.ESTRAZ);
    // Days that neither mode can choose never reach the lookups.
    if (giorno.Giorno < 15 || (giorno.Giorno >= 21 && giorno.Giorno <= 24)) return false;
    const auto scelta = DataSceltaDelMese(archivio, giorno.Anno, giorno.Mese, selezione);
    // With draws on the 15th and the 18th, in the "15" mode only the 15th passes.
    return scelta && *scelta == estrazione.ESTRAZ;
  };
}

std::vector<int> IndiciSelezionabili(const TArchivio& archivio, TSelezione selezione) {
  const auto filtro = TBEstrattiFilterRecord(archivio, selezione);
  const auto& estrazioni = archivio.Estrazioni();
  std::vector<int> indici;
  for (int i = 0; i < static_cast<int>(estrazioni.size()); ++i)
    if (filtro(estrazioni[i])) indici.push_back(i);
  return indici;
}

std::vector<std::string> SelezionaEstrazioni(TDatiArchivio& dati, TSelezione selezione) {
  TVistaArchivio& vista = dati.TBEstratti;
  vista.AttivaFiltro(false);
  vista.ImpostaFiltro(TBEstrattiFilterRecord(dati.DB, selezione));
  vista.Ultimo();
  vista.AttivaFiltro(true);

  dati.ElencoEstrazioni.clear();
  for (vista.Primo(); !vista.FineFile(); vista.Successivo())
    dati.ElencoEstrazioni.push_back(VoceElenco(vista.Corrente()));
  return {dati.ElencoEstrazioni.rbegin(), dati.ElencoEstrazioni.rend()};
}

int CalcolaEstrazioni(TData ultima, int annoInizio) {
  const int ultimoAnno = DecodificaData(ultima).Anno;
  int conteggio = 0;
  // Fifty-two per whole year up to the last draw's year, so 1990 to 1996 gives 312; the loop then
  // steps 3 days from a Wednesday (GiornoSettimana 3) to Saturday and 4 days from Saturday to
  // Wednesday.
  if (annoInizio <= 1996) conteggio = (ultimoAnno - annoInizio) * 52;
  if (ultimoAnno >= 1997) {
    conteggio += 10;
    // Wednesdays and Saturdays from 12 March 1997 (a Wednesday) to the last draw.
    for (TData data = CodificaData(1997, 3, 12); data <= ultima;
         data += GiornoSettimana(data) == 3 ? 3 : 4)
      ++conteggio;
  }
  return conteggio;
}

int CalcolaEstrazioni(TVistaArchivio& TBEstratti, int annoInizio) {
  if (TBEstratti.Vuota()) return 0;
  const auto posizione = TBEstratti.Segnalibro();
  TBEstratti.Ultimo();
  const TData ultima = TBEstratti.Corrente().ESTRAZ;
  TBEstratti.VaiASegnalibro(posizione);
  return CalcolaEstrazioni(ultima, annoInizio);
}
