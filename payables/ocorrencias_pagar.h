// The rules of a payable title's occurrences ("Ocorrências") that do not
// depend on the window: what the complement field becomes for a type, what
// is stored from a masked complement, and whether a history row may be
// deleted. The tab and its dialog apply them; the rights are read from the
// database by the caller before each write.
//
// Decisions a reader might question:
// - A date complement (mask "!99/99/0000;0;") is stored as its digits only,
//   as the mask's "0" (separators not kept) says.
// - The delete rules are one pure decision over the row and the creation
//   order of the title's title-updating rows, in the order the tab checks
//   them, so their table of cases runs without a database.
// - "Last in, first out" is strict: DATA_CRIACAO keeps whole seconds, so two
//   rows made in the same second are told apart by their key, which the
//   sequence gives out in the order the rows are created.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace kf::payables {

// A type of KEPRA_FIN.OCORRENCIA_PAGAR as its exit reads it.
struct TipoOcorrenciaPagar {
    QString descricao;
    bool complemento = false;   // COMPLEMENTO = 1
    QString tipoComplemento;    // "D" date, "C" a title field, "V" none to type
    QString campoModificacao;   // for "C": "U" number, "R" bank number, "G" none
};

// What the complement edit becomes after the type's exit.
// The edit's background: the window colour while the type takes a
// complement, the button face when its title field is none ("G"), the menu
// colour when the type takes none.
enum class CorComplemento { Janela, FaceBotao, Menu };

struct CampoComplemento {
    bool habilitado = false;
    QString mascara;                // the input mask ("" none)
    std::optional<QString> texto;   // a value written to COMPLEMENTO (nothing: left as typed)
    CorComplemento cor = CorComplemento::Janela;
};

constexpr const char* kMascaraData = "!99/99/0000;0;";

CampoComplemento ComplementoDoTipo(const TipoOcorrenciaPagar& tipo, const QString& numeroTitulo,
                                   const QString& numeroTituloBanco);

// What COMPLEMENTO stores of the typed text under the mask: the digits of a
// date, the text itself otherwise.
QString ComplementoGravado(const QString& mascara, const QString& digitado);

// The refusal of a type the user may not use.
QString MensagemSemPermissaoOcorrencia(const QString& usuario, const QString& descricaoTipo);

// A history row about to be deleted.
struct LinhaOcorrenciaPagar {
    qint64 idOcorrenciaLogistica = 0; // > 0: created by the logistics screen
    bool temNotaEntrada = false;      // SEQUENCIAL_NOTA_ENTRADA set
    QString origem;                   // ORIGEM
    QString observacao;
    bool atualizaTitulo = false;      // its type's ATUALIZA_TITULO = 1
    QDateTime criacao;                // DATA_CRIACAO
    qint64 id = 0;                    // ID_HISTORICO_OCORRENCIA
};

// Where a history row stands in the order of creation: its DATA_CRIACAO,
// then its key.
struct CriacaoOcorrencia {
    QDateTime criacao;
    qint64 id = 0;
};
bool CriadaAntes(const CriacaoOcorrencia& a, const CriacaoOcorrencia& b);

// The refusal text, or nothing when the row may be deleted. `criacoesQueAtualizam`
// are the creations of the title's rows whose type updates the title.
std::optional<QString> RecusaExclusaoOcorrencia(const LinhaOcorrenciaPagar& linha,
                                                const std::vector<CriacaoOcorrencia>& criacoesQueAtualizam);

} // namespace kf::payables
