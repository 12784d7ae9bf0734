// Lines per second of the CNAB 240 records through the shared batch writer
// (segments A and B of one item, over and over, in batches the file check
// accepts, into a buffer flushed every 64 KiB) for the generic, Bradesco,
// Banco do Brasil, Itaú, HSBC, Real and Santander layouts, and of the fixed-width writer alone.
#include "payment_remittance/bradesco_cnab240_records.h"
#include "payment_remittance/brasil_cnab240_records.h"
#include "payment_remittance/cnab240_records.h"
#include "payment_remittance/hsbc_records.h"
#include "payment_remittance/real_records.h"
#include "payment_remittance/santander_records.h"
#include "payment_remittance/itau_records.h"
#include "payment_remittance/unibanco_records.h"

#include <QElapsedTimer>

#include <cstdio>

using namespace kf::remittance;

namespace {

// The layout's records of ten batches of A+B items (999,982 lines): lines per second.
void mede(const char* nome, const RegistrosLotes& registros, const ContaPagadora& c, const PagamentoEnviado& p,
          const ItemRemessa& i)
{
    // Items in batches of at most 99,999 records (header, 49,998 items of two
    // segments, trailer), ten batches: a file of 999,982 records, within the
    // six digits of the file trailer's count.
    constexpr int kItensPorLote = 49998;
    constexpr int kItems = 10 * kItensPorLote;
    struct Fonte : FonteLotes {
        const ItemRemessa& modelo;
        int lotes = 0, itens = 0, noLote = 0;
        explicit Fonte(const ItemRemessa& m) : modelo(m) {}
        bool proximoLote(Lote& lote) override
        {
            if (itens >= kItems)
                return false;
            lote.NUMERO_LOTE = ++lotes;
            lote.MODALIDADE_PAGAMENTO = QStringLiteral("01");
            lote.FINALIDADE_DOC = QStringLiteral("01");
            lote.QTDE_LOTES = QString::number((kItems + kItensPorLote - 1) / kItensPorLote);
            noLote = 0;
            return true;
        }
        bool proximoItem(ItemRemessa& item) override
        {
            if (itens >= kItems || noLote >= kItensPorLote)
                return false;
            // The writer hands the same item back: only the first needs filling.
            if (itens == 0)
                item = modelo;
            ++itens;
            ++noLote;
            return true;
        }
    } fonte(i);
    const ArquivoEmEscrita a{c, p, QDateTime(QDate(2025, 3, 13), QTime(9, 0))};
    QByteArray out;
    out.reserve(1 << 17);
    qint64 bytes = 0;
    ContagemLotes contagem;
    QElapsedTimer t;
    t.start();
    escreveLotes(fonte, registros, a, out, [&] {
        bytes += out.size();
        out.clear();
    }, contagem);
    bytes += out.size();
    const double s = double(t.nsecsElapsed()) / 1e9;
    std::printf("%s_writer_lines_per_s %.0f\n", nome, contagem.QtdeLancamentosGerados / s);
    std::printf("%s_writer_lines %d\n", nome, contagem.QtdeLancamentosGerados);
    std::printf("%s_writer_bytes %lld\n", nome, static_cast<long long>(bytes));
}

// A layout without batches: a header, the same item over and over (one
// record each, 999,998 of them, within the six digits of the record
// number) and a trailer: lines per second.
void medeItens(const char* nome, const RegistrosItens& registros, const ContaPagadora& c, const PagamentoEnviado& p,
               const ItemRemessa& i)
{
    constexpr int kItems = 999998;
    int itens = 0;
    const FonteItens fonte = [&](ItemRemessa& item) {
        if (itens >= kItems)
            return false;
        // The writer hands the same item back: only the first needs filling.
        if (itens == 0)
            item = i;
        ++itens;
        return true;
    };
    const ArquivoEmEscrita a{c, p, QDateTime(QDate(2025, 3, 13), QTime(9, 0))};
    QByteArray out;
    out.reserve(1 << 17);
    qint64 bytes = 0;
    ContagemItens contagem;
    QElapsedTimer t;
    t.start();
    escreveItens(fonte, registros, a, out, [&] {
        bytes += out.size();
        out.clear();
    }, contagem);
    bytes += out.size();
    const double s = double(t.nsecsElapsed()) / 1e9;
    const int linhas = contagem.detalhes + 2;
    std::printf("%s_writer_lines_per_s %.0f\n", nome, linhas / s);
    std::printf("%s_writer_lines %d\n", nome, linhas);
    std::printf("%s_writer_bytes %lld\n", nome, static_cast<long long>(bytes));
}

} // namespace

int main()
{
    ContaPagadora c;
    c.CODIGO_BANCO = "1";
    PagamentoEnviado p;
    p.DATA_PAGAMENTO = QDate(2025, 3, 14);
    ItemRemessa i;
    i.TIPO = "D";
    i.SEQUENCIAL_ITEM_PAGAMENTO = "123456";
    i.CODIGO_BANCO_FORNECEDOR = "341";
    i.CODIGO_AGENCIA_FORNECEDOR = "1234";
    i.DIGITO_AGENCIA_FORNECEDOR = "0";
    i.CONTA_CORRENTE = "56789";
    i.DIGITO_CONTA_CORRENTE = "12";
    i.RAZAO_SOCIAL_FAVORECIDO = QString::fromUtf8("Açougue São João Ltda");
    i.CNPJ_FAVORECIDO = "11.222.333/0001-81";
    i.ENDERECO_FORNECEDOR = QString::fromUtf8("Rua Getúlio Vargas 1200");
    i.BAIRRO_FORNECEDOR = "Centro";
    i.CIDADE_FORNECEDOR = QString::fromUtf8("Xanxerê");
    i.CEP_FORNECEDOR = "89820-000";
    i.UF_FORNECEDOR = "SC";
    i.DATA_VENCIMENTO_SEM_FORMATO = QDate(2025, 3, 14);
    i.VALOR_BRUTO = 150000;
    i.MODALIDADE_PAGAMENTO = QStringLiteral("01");
    i.CONTA_CORRENTE_HSBC = QStringLiteral("567891");
    i.DIGITO_CONTA_CORRENTE_HSBC = QStringLiteral("2");
    i.DATA_PAGAMENTO_SEM_FORMATO = QDate(2025, 3, 14);
    mede("cnab240", cnab240::registros(), c, p, i);
    mede("bradesco240", bradesco240::registros(), c, p, i);
    mede("brasil240", brasil240::registros(), c, p, i);
    mede("itau", itau::registros(), c, p, i);
    mede("hsbc", hsbc::registros(), c, p, i);
    mede("real", real::registros(), c, p, i);
    mede("santander", santander::registros(), c, p, i);
    {
        ItemRemessa u = i;
        u.CODIGO_COMPENSACAO = QStringLiteral("7");
        u.QTD_PAGAMENTOS = QStringLiteral("999998");
        ContaPagadora cu = c;
        cu.CODIGO_AGENCIA = QStringLiteral("0123");
        cu.NUMERO_CONTA = QStringLiteral("456789");
        cu.DIGITO_CONTA = QStringLiteral("3");
        cu.RAZAO_SOCIAL_EMPRESA = QString::fromUtf8("Frigorífico Águia Ltda");
        medeItens("unibanco", unibanco::registros(), cu, p, u);
    }

    QByteArray out;
    qint64 bytes = 0;
    QElapsedTimer t;
    // The fixed-width writer alone: a 240-column record of prepared values.
    using namespace kf::fixedwidth;
    static constexpr Field kRec[] = {
        {1, 3, Kind::Numeric, "BANCO"},       {4, 4, Kind::Numeric, "LOTE"},
        {8, 1, Kind::Constant, "", "3"},     {9, 5, Kind::Numeric, "REGISTRO"},
        {14, 4, Kind::Constant, "", "A000"}, {18, 26, Kind::Numeric, "CONTA"},
        {44, 30, Kind::Alpha, "NOME", {}, Fit::Cut}, {74, 20, Kind::Alpha, "REFERENCIA"},
        {94, 8, Kind::Date, "DATA"},         {102, 18, Kind::Blank, ""},
        {120, 15, Kind::Amount, "VALOR"},    {135, 106, Kind::Blank, ""},
    };
    static_assert(coversExactly(kRec, 240));
    static constexpr Layout kL{"bench", 240, kRec};
    const QString nome = QString::fromUtf8("ACOUGUE SAO JOAO LTDA"), ref = QStringLiteral("D123456"),
                  conta = QStringLiteral("34101234000000005678912");
    const QDate d(2025, 3, 14);
    constexpr int kLines = 5000000;
    out.clear();
    bytes = 0;
    t.restart();
    for (int n = 0; n < kLines; ++n) {
        RecordWriter(kL, out)
            .number("BANCO", qint64(1))
            .number("LOTE", qint64(1))
            .number("REGISTRO", qint64(n % 99999 + 1))
            .text("CONTA", conta)
            .text("NOME", nome)
            .text("REFERENCIA", ref)
            .date("DATA", d)
            .amount("VALOR", 150000 + n)
            .end();
        if (out.size() > (1 << 16)) {
            bytes += out.size();
            out.clear();
        }
    }
    const double s2 = double(t.nsecsElapsed()) / 1e9;
    std::printf("fixedwidth_writer_lines_per_s %.0f\n", kLines / s2);
    return 0;
}
