// The boleto issuing window TF_eDocImpressaoBoleto: never shown, it owns the
// queries of a run and serves the receivable windows' boleto operations
// (generation, stored PDFs and their hand-over, e-mail notification, the
// ActiveX road). Its operations live in one file per concern:
// emissao_geracao.cpp (the run), emissao_pdf.cpp, emissao_email.cpp,
// emissao_cobrebemx.cpp; the content and the approval key are in
// emissao_conteudo.* and emissao_chave.*.
//
// Decisions a reader might question:
// - Every title of a run starts from a fresh TblTitulo, so nothing of the
//   title before leaks into its boleto.
// - The approval check runs for every title in every mode; a divergent title
//   is refused like the run's other refusals (no PDF, no record).
// - A title's record, typeable line and notification are one unit of work
//   (its PDF removed when the unit fails); the nosso número is another. A
//   unit commits on its own, or is a savepoint of a transaction the window
//   did not start (the host's, the goods-return screen's).
// - Stored boleto files are written into the per-user private folder under a
//   sanitised name (no separator, no ".."); a write failure is an error naming
//   the file, never an empty answer that would issue a second boleto.
#pragma once

#include "boleto_issuing/emissao_cobrebemx.h"
#include "boleto_issuing/emissao_conteudo.h"
#include "core/forms/base_forms.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace kf::db {
class Query;
}

namespace kf::boleto_issuing {

// How the window hands a file to the user: "open" or "print". The default
// opens with AbreArquivo and prints with ImprimeArquivo; tests record.
using LancadorArquivo = std::function<bool(const QString& acao, const QString& caminho)>;

// Hands the file over ("open" when `ver`, else "print"): empty when it was,
// else the message that says it was not.
QString FalhaEntrega(const LancadorArquivo& lancador, bool ver, const QString& caminho);

class TF_eDocImpressaoBoleto : public forms::TFilter {
    Q_OBJECT
public:
    explicit TF_eDocImpressaoBoleto(QWidget* parent = nullptr);
    ~TF_eDocImpressaoBoleto() override;

    // Public fields.
    bool ImpressaoBoletoPelaTelaTituloReceber = false;
    int Imprimir = 1;
    double ID_SERASA_PEFIN_ITEM = 0;
    bool VDivergenciaHomologacao = false;

    // Settings read at creation.
    QString Metodo_Faturamento, Calculo_Mora, Calculo_Multa;

    // Queries.
    db::Query* Q_Impressao_Boleto_Laser = nullptr;
    db::Query* Q_Parametros = nullptr;
    db::Query* Q_DadosCedente = nullptr;
    db::Query* Q_Observacao_Banco = nullptr;
    db::Query* Q_AgenciaBoleto = nullptr;
    db::Query* Q_ParametrosFinanceiro = nullptr;

    // Per-title state of the last title.
    QString NumeroBoletoTitulo;
    QString V_DadosAgenciaBoleto, V_PostoAgencia, V_ObservacaoBoleto;
    int ObservacaoValorAbatimento = 0, ObservacaoDiasProtesto = 0;
    ConteudoBoleto ultimoConteudo;

    // Replaceable for tests and the host.
    LancadorArquivo lancador;
    std::function<QDateTime()> relogio;          // the file names' date and time
    std::unique_ptr<ComponenteCobreBemX> (*criaCobreBemX)() = &CriaComponenteCobreBemX;
    // The component of the last ActiveX title, kept until the next replaces it.
    std::unique_ptr<ComponenteCobreBemX> CobreBemX;

    // Operations.
    bool GerarBoleto(const QString& Origem, const QString& Operacao, int OpcaoValor, const QDate& DataBase,
                     const QString& Justificativa, bool regerar, bool Enviar, bool SomenteLinhaDigitavel);
    bool ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar);
    bool ImprimeBoletosGerados(const QStringList& Boletos);
    QString carregarBoleto(double SequencialTitulo);
    QString NomeArquivoBoletoTemp(double SequencialTitulo) const;
    bool GerarNotificacaoEnvioBoleto(double SequencialTitulo, const QString& Caminho, bool Enviar);
    bool GerarNotificacaoEnvioBoleto(double SequencialTitulo, bool Enviar);
    QString EmailsEntidade(const QVariant& idEntidade);

    // The ActiveX road of one title (the current row of the main query).
    void ImprimeBoletoCobreBemX();

    const QString& sqlBoletoLaser() const { return sql_boleto_laser; }

private:
    // A refusal: an exception in title-screen mode, else an error box and a
    // silent abort.
    [[noreturn]] void Recusa(const QString& mensagem);

    // Steps of the run.
    void AbreTitulos(int OpcaoValor, const QDate& DataBase);
    void VerificaPrimeiroTitulo();
    void VerificaJuncaoPdf();
    void AbreParametros();
    QString GeraBoletoTitulo(const QString& Origem, const QString& Justificativa, bool Enviar);
    void AbreAgencia();
    void GeraNossoNumero();
    void VerificaFaixa();
    ContextoEmissao Contexto(int opcaoValor) const;
    void VerificaHomologacao();
    void GravaBoletoTitulo(const QString& origem, const QString& justificativa, const QString& caminho,
                           const QStringList& mensagem, const QString& linhaDigitavel);
    [[noreturn]] void EncerraPeloComponente();

    QString sql_boleto_laser;
    int opcaoValor_ = 0;
    QList<QVariant> titulosRestantes_; // keys not yet processed in this run
    std::vector<std::unique_ptr<db::Query>> consultas_; // owns the queries
};

// The boleto dataset's statement (the titles of key lists 10 and 9).
QString SqlBoletoLaser();

// The rows of the main query as the content reads them.
class LinhaDataset : public LinhaEmissao {
public:
    explicit LinhaDataset(db::Query& q) : q_(q) {}
    QString texto(const char* coluna) const override;

private:
    db::Query& q_;
};

} // namespace kf::boleto_issuing
