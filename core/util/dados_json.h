// The fixed map between the boleto-registration web service's JSON field
// names and the dataset columns that feed them: five ordered lists, built
// once while the library loads (an explicit call before the start-up block,
// never a load-time constructor another unit's static initialiser could
// undo) and freed when it is unloaded. The web-service client reads them.
//
// Each list keeps insertion order and repeated keys, as a string list with an
// object per entry does: in ListaCamposTitulo and ListaCamposImpressao the key
// is the dataset column (empty for the fields no column feeds), in the other
// three the JSON field name, and the mapping carries only the kind.
#pragma once

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace kf {

enum class TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(QString ANomeColunaDataSet, QString ANomeColunaAPI, TJSONTipoCampo ATipoDoCampoJSon)
        : FNomeColunaDataSet(std::move(ANomeColunaDataSet)), FNomeColunaAPI(std::move(ANomeColunaAPI)),
          FTipoDoCampoJSON(ATipoDoCampoJSon) {}

    const QString& NomeColunaDataSet() const { return FNomeColunaDataSet; }
    void SetNomeColunaDataSet(const QString& v) { FNomeColunaDataSet = v; }
    const QString& NomeColunaAPI() const { return FNomeColunaAPI; }
    void SetNomeColunaAPI(const QString& v) { FNomeColunaAPI = v; }
    TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
    void SetTipoDoCampoJSON(TJSONTipoCampo v) { FTipoDoCampoJSON = v; }

private:
    QString FNomeColunaDataSet;
    QString FNomeColunaAPI;
    TJSONTipoCampo FTipoDoCampoJSON;
};

// An ordered list of keys, each carrying the mapping it owns.
class ListaCamposJSON {
public:
    void Add(const QString& chave, std::unique_ptr<TDeDadosParaJSON> mapeamento);
    int Count() const { return int(itens_.size()); }
    const QString& Strings(int i) const { return itens_.at(size_t(i)).first; }
    const TDeDadosParaJSON* Objects(int i) const { return itens_.at(size_t(i)).second.get(); }
    // The first entry with the key (compared exactly); -1 when none.
    int IndexOf(const QString& chave) const;

private:
    std::vector<std::pair<QString, std::unique_ptr<TDeDadosParaJSON>>> itens_;
};

// The lists; nullptr before ConstroiListasCamposJSON and after LiberaListasCamposJSON.
const ListaCamposJSON* ListaCamposTitulo();
const ListaCamposJSON* ListaCamposImpressao();
const ListaCamposJSON* ListaCamposCedente();
const ListaCamposJSON* ListaCamposConta();
const ListaCamposJSON* ListaCamposConvenio();

// Builds the five lists in order (ListaCamposTitulo first); a second call
// keeps the lists already built.
void ConstroiListasCamposJSON();
// Frees each list in turn, clearing its variable.
void LiberaListasCamposJSON();

} // namespace kf
