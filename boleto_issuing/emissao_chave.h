// The layout-approval key of a boleto: every setting that shapes the printed
// boleto reduced to 58 texts joined by "|", and the comparison of a recorded
// key with the current one into divergence rows.
//
// Decisions a reader might question:
// - Each piece is the value as the data layer gives it as text (decimal comma,
//   no trailing zeros, null empty), so a key recorded by the field system
//   ("10,5") compares equal with one built here.
// - The positions and labels are one table; the builder and the comparison
//   both read it, so a position cannot drift between them.
#pragma once

#include "boleto_issuing/emissao_conteudo.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <span>
#include <vector>

namespace kf::boleto_issuing {

// Where a piece of the key comes from.
enum class OrigemChave { Boleto, Financeiro, Vendas, Observacao, Posto, Agencia };

struct PecaChave {
    int posicao;
    OrigemChave origem;
    const char* coluna; // the column of its dataset; for Agencia the index 0..5 is `parte`
    int parte;
    const char* rotulo; // CAMPO_ALTERADO of its divergence row
};

std::span<const PecaChave> pecasChave(); // positions 1 to 58, in order

// The texts the key reads besides the boleto row.
struct FontesChave {
    const LinhaEmissao& boleto;
    const LinhaEmissao& financeiro; // Q_ParametrosFinanceiro
    const LinhaEmissao& vendas;     // Q_Parametros
    QString observacao;             // V_ObservacaoBoleto
    QString posto;                  // V_PostoAgencia
    QString dadosAgencia;           // V_DadosAgenciaBoleto (six texts joined by "|")
};

QString MontaChaveHomologacaoBoleto(const FontesChave& fontes);

// The key split into its pieces: line breaks removed, empty pieces kept, an
// empty text giving none.
QStringList DivideChave(const QString& chave);

struct Divergencia {
    QString campo;
    QString valorAntigo;
    QString valorNovo;
};

inline const QString kCampoQuantidadeChave =
    QStringLiteral("ALTERAÇÃO NA QUANTIDADE DE REGISTRO QUE COMPÕEM A CHAVE");

// Stored pieces against current ones: one count row when their numbers
// differ, else one row per position 1..58 whose texts differ.
std::vector<Divergencia> ComparaCamposChaveHomologacao(const QStringList& gravadas, const QStringList& atuais);

// The approval row of an account and charge species.
struct THomologacaoBoleto {
    double Id_homologacao_boleto = 0; // 0: no row
    QVariant Homologado;              // text; empty when null
    QString Chave_boleto;             // scrambled
    QString Data_chave_boleto;
    QString Usuario_chave_boleto;
    QString Versao_chave_boleto;
    QString Descricao_conta;
    double Sequencial_titulo_receber = 0;
    double Id_especie_cobranca = 0;
    double sequencial_conta_corrente = 0;
};

class TF_eDocImpressaoBoleto;

// Fills the record from the approval row; without a row it stays cleared.
void ConsultaHomologacaoBoleto(THomologacaoBoleto& h, double especie, double conta);
// The check of the window's current title: in homologation its key is
// recorded (with a history row "B"); approved, the recorded key is compared
// and the session's divergence rows of the account and species replaced.
// Answers whether the title diverges.
bool VerificaHomologacaoBoleto(TF_eDocImpressaoBoleto& janela);
// Whether the session holds divergence rows of the account and species.
bool ExisteDivergenciaHomologacao(double conta, double especie);

} // namespace kf::boleto_issuing
