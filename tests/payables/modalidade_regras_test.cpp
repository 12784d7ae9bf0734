// The pre-post checks of a modality row, rounding and the counting of rows
// by their remittance returns, without a window.
#include "payables/modalidade_regras.h"

#include <gtest/gtest.h>

using namespace kf::payables;

namespace {
// A row of 100,00 in cents with the service type filled in; each case then adds or clears just
// what its check looks at.
LinhaModalidade linhaBase(int banco, const char* modalidade)
{
    LinhaModalidade l;
    l.bancoModalidade = banco;
    l.modalidade = QString::fromLatin1(modalidade);
    l.valor = 10000;
    l.finalidadeDoc = QStringLiteral("20");
    return l;
}

// A title of 1.000,00 in cents, fully open, with nothing yet paid through other rows and the
// CPF/CNPJ check left off.
ContextoModalidade contextoBase()
{
    ContextoModalidade c;
    c.valorLiquidoTitulo = 100000;
    c.valorTitulo = c.valorAbertoTitulo = c.valorAtualizadoTitulo = 100000;
    return c;
}

// No refusal becomes an empty text, so an empty message in the tables means the row is accepted.
QString mensagem(const std::optional<RecusaModalidade>& r) { return r ? r->mensagem : QString(); }
} // namespace

// Each case is one row and one context with the exact message expected. The cases are copied into
// the table as they are added, so l and c can be changed afterwards to build the next one from the
// last.
TEST(ModalidadeRegras, TabelaAntesDeGravar)
{
    const QString obrig45 = QStringLiteral("Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de serviço são "
                                           "obrigatórios para a modalidade 45.\r\nFavor Verificar!");
    struct Caso {
        const char* nome;
        LinhaModalidade linha;
        ContextoModalidade contexto;
        QString mensagem;
    };
    std::vector<Caso> casos;
    // A Bradesco Pix row with account and service type already filled, so a refusal comes from the
    // key type or the key passed in.
    auto pix = [](const char* tipo, const char* chave) {
        LinhaModalidade l = linhaBase(237, "45");
        l.tipoChave = QString::fromLatin1(tipo);
        l.chavePix = QString::fromLatin1(chave);
        l.tipoConta = QStringLiteral("1");
        return l;
    };
    // The punctuation does not count: 123.456.789-09 has 14 characters but 11 digits and passes,
    // while the 8 digits of the next case do not.
    casos.push_back({"237/45 CPF com pontos", pix("03", "123.456.789-09"), contextoBase(), {}});
    casos.push_back({"237/45 CPF curto", pix("03", "12345678"), contextoBase(),
                     QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar.")});
    casos.push_back({"237/45 e-mail sem @", pix("02", "fulano.exemplo.com"), contextoBase(),
                     QStringLiteral("O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar.")});
    // A type without a key has its own message; with both empty, as in the next case, the general
    // list of required fields is given instead.
    casos.push_back({"237/45 tipo sem chave", pix("01", ""), contextoBase(),
                     QStringLiteral("O tipo de chave está marcado, necessário informar a chave pix.")});
    casos.push_back({"237/45 sem tipo de chave", pix("", ""), contextoBase(), obrig45});
    {
        LinhaModalidade l = pix("04", "abc");
        // The base row fills the service type, so it has to be cleared to be missed.
        l.finalidadeDoc.clear();
        casos.push_back({"237/45 sem tipo de serviço", l, contextoBase(), obrig45});
    }
    {
        LinhaModalidade l = linhaBase(237, "47");
        casos.push_back({"237/47 sem QR-code", l, contextoBase(),
                         QStringLiteral("Os Campos: Pix QR-CODE, Tipo de Conta e Tipo de serviço são obrigatórios "
                                        "para a modalidade 47.\r\nFavor Verificar!")});
    }
    {
        // The account type is empty here too, yet the message for 341 does not ask for it, unlike
        // the one for 237.
        LinhaModalidade l = linhaBase(341, "45");
        l.tipoChave = QStringLiteral("02");
        l.chavePix = QStringLiteral("x@y");
        l.finalidadeDoc.clear();
        casos.push_back({"341/45 sem tipo de serviço", l, contextoBase(),
                         QStringLiteral("Os Campos: Tipo de Chave, Chave Pix e Tipo de serviço são obrigatórios "
                                        "para a modalidade 45.\r\nFavor Verificar!")});
    }
    {
        LinhaModalidade l = linhaBase(1, "01");
        l.razaoSocialFavorecido = QStringLiteral("FULANO");
        l.cnpjCpfFavorecido = QStringLiteral("123.456.789-00");
        ContextoModalidade c = contextoBase();
        // The CPF is wrong but the context does not ask for the check, so the row passes; the same
        // row is refused once the flag is set. For 123456789 the digits are 0 and 9, not 00.
        casos.push_back({"VALIDAR_CNPJ_CPF desligado", l, c, {}});
        c.validarCnpjCpf = true;
        casos.push_back({"CPF inválido", l, c, QStringLiteral("CPF do Favorecido inválido !")});
        l.tipoPessoaFavorecido = QStringLiteral("J");
        // The digits come out as 8 and 1: 102 % 11 = 3 gives 8, and 120 % 11 = 10 gives 1. The
        // ending 81 therefore passes and 80 is refused.
        l.cnpjCpfFavorecido = QStringLiteral("11.222.333/0001-81");
        casos.push_back({"CNPJ válido", l, c, {}});
        l.cnpjCpfFavorecido = QStringLiteral("11.222.333/0001-80");
        casos.push_back({"CNPJ inválido", l, c, QStringLiteral("CNPJ do Favorecido inválido !")});
        // The wrong CNPJ and the flag are both still set; only the modality changes, and that
        // alone skips the check.
        l.modalidade = QStringLiteral("11");
        casos.push_back({"banco 1 modalidade 11 sem checagem", l, c, {}});
    }
    {
        LinhaModalidade l = linhaBase(237, "31");
        l.bancoFornecedor = 237;
        l.agenciaFornecedor = QStringLiteral("1234");
        // The dash is what is refused, and the message quotes the account as it was typed.
        l.contaFornecedor = QStringLiteral("1234-5");
        casos.push_back({"Bradesco 31 conta com traço", l, contextoBase(),
                         QStringLiteral("Atenção! A Conta Corrente informada(1234-5) possui caracteres especiais. "
                                        "Verifique o cadastro de Entidades!")});
    }
    {
        ContextoModalidade c = contextoBase();
        // The other rows already take 600,00 of the 1.000,00, so 400,01 would make 1.000,01, one
        // cent over, while 400,00 reaches the limit exactly and passes.
        c.totalMenosBaixada = 60000;
        LinhaModalidade l = linhaBase(1, "01");
        l.valor = 40001;
        casos.push_back({"400,01 sobre 600,00 de 1.000,00", l, c,
                         QStringLiteral("O valor a pagar não pode ser maior que o valor do título!")});
        l.valor = 40000;
        casos.push_back({"400,00 sobre 600,00", l, c, {}});
        // An edited row's former value is inside the total and must not count twice: 600,00 -
        // 600,00 + 1.000,00 = 1.000,00, still within the title.
        c.valorAntigo = 60000;
        c.totalMenosBaixada = 60000;
        l.valor = 100000;
        casos.push_back({"alterada de 600,00 para 1.000,00", l, c, {}});
    }
    {
        LinhaModalidade l = linhaBase(1, "31");
        // The slip says 999,00 and the open value is 1.000,00. The same difference is accepted
        // once the supplier's bank is 33.
        l.valorDocumento = 99900;
        casos.push_back({"valor do boleto diferente", l, contextoBase(),
                         QStringLiteral("Atenção! O valor aberto do título é diferente do valor contido na linha "
                                        "digitável do Boleto. Verifique!")});
        l.bancoFornecedor = 33;
        casos.push_back({"valor do boleto Santander não conferido", l, contextoBase(), {}});
    }
    {
        LinhaModalidade l = linhaBase(1, "01");
        // The bank is an optional value; emptying it is different from bank 0.
        l.bancoModalidade.reset();
        casos.push_back({"sem banco", l, contextoBase(), QStringLiteral("É necessário informar o Banco! ")});
    }
    {
        LinhaModalidade l = linhaBase(399, "01");
        // Modality 01 at bank 399 needs the supplier at the same bank, and 03 needs a different
        // one, so the second case turns both around.
        l.bancoFornecedor = 1;
        casos.push_back({"HSBC 01 outro banco", l, contextoBase(),
                         QStringLiteral("Atenção! Esta modalidade de pagamento só é permitida entre contas do mesmo banco")});
        l.modalidade = QStringLiteral("03");
        l.bancoFornecedor = 399;
        casos.push_back({"HSBC 03 mesmo banco", l, contextoBase(),
                         QStringLiteral("Atenção! Esta modalidade de pagamento só é permitida entre contas de bancos "
                                        "diferentes")});
    }
    {
        LinhaModalidade l = linhaBase(237, "11");
        ContextoModalidade c = contextoBase();
        // With this layout the code, the due date and the payment date are asked for one at a time
        // in that order; each case fills in the field the previous one was refused for.
        c.leiautePagfor = QStringLiteral("CNAB 240");
        casos.push_back({"Bradesco CNAB 240 11 sem código", l, c,
                         QStringLiteral("Atenção! É obrigatório o preenchimento do código de barras. Por favor verique.")});
        // One digit is enough, since only the presence of the code is checked here, not its form.
        l.codigoBarraBoleto = QStringLiteral("8");
        casos.push_back({"sem vencimento", l, c,
                         QStringLiteral("Atenção! É obrigatório o preenchimento da data vencimento Por favor verique.")});
        l.dataVencimentoBoleto = QDate(2026, 1, 10);
        casos.push_back({"sem pagamento", l, c,
                         QStringLiteral("Atenção! É obrigatório o preenchimento da data pagamento Por favor verique.")});
        // The payment date is still empty, but the name without its space does not match, so none
        // of the three fields is asked for.
        c.leiautePagfor = QStringLiteral("CNAB240");
        casos.push_back({"PagFor não confere o código", l, c, {}});
    }
    // The cases are not const because the check may change the row it is given, as the next test
    // shows.
    for (auto& caso : casos)
        EXPECT_EQ(mensagem(ChecaModalidadeAntesDeGravar(caso.linha, caso.contexto)), caso.mensagem) << caso.nome;
}

// An accepted row can come back changed: the check also completes, clears or pads fields before
// the row is stored. Each part asserts first that there was no refusal, then looks at the row.
TEST(ModalidadeRegras, AjustesNaLinha)
{
    LinhaModalidade pix = linhaBase(237, "45");
    pix.tipoChave = QStringLiteral("03");
    pix.chavePix = QStringLiteral("12345678909");
    pix.tipoConta = QStringLiteral("1");
    ASSERT_FALSE(ChecaModalidadeAntesDeGravar(pix, contextoBase()));
    // The one-digit account type is padded with a zero to two digits.
    EXPECT_EQ(pix.tipoConta, QStringLiteral("01"));

    LinhaModalidade bradesco = linhaBase(1, "31");
    // The supplier's bank is what counts here: the row itself is on bank 1, and the check digits
    // of branch and account are still filled in.
    bradesco.bancoFornecedor = 237;
    bradesco.modalidade = QStringLiteral("31");
    bradesco.agenciaFornecedor = QStringLiteral("1234");
    bradesco.contaFornecedor = QStringLiteral("12345");
    ASSERT_FALSE(ChecaModalidadeAntesDeGravar(bradesco, contextoBase()));
    // 0001234 weighted 2, 7, 6, 5, 4, 3, 2: 0+0+0+5+8+9+8 = 30, 30 % 11 = 8, digit 3.
    EXPECT_EQ(bradesco.digitoAgenciaFornecedor, QStringLiteral("3"));
    // 0012345: 0+0+6+10+12+12+10 = 50, 50 % 11 = 6, digit 5.
    EXPECT_EQ(bradesco.digitoContaFornecedor, QStringLiteral("5"));

    // At bank 33 a code left over on modality 03 is emptied, while modality 31 keeps its code,
    // even the four digits used below.
    LinhaModalidade santander = linhaBase(33, "03");
    santander.codigoBarraBoleto = QStringLiteral("00193373700000001000500940144816060680935031");
    ASSERT_FALSE(ChecaModalidadeAntesDeGravar(santander, contextoBase()));
    EXPECT_TRUE(santander.codigoBarraBoleto.isEmpty());
    LinhaModalidade santander31 = linhaBase(33, "31");
    santander31.codigoBarraBoleto = QStringLiteral("0019");
    ASSERT_FALSE(ChecaModalidadeAntesDeGravar(santander31, contextoBase()));
    EXPECT_EQ(santander31.codigoBarraBoleto, QStringLiteral("0019"));

    // On this Sicoob row with modality 01 the INSS code and the tax reference are emptied, and the
    // row's own bank is filled from the modality's bank.
    LinhaModalidade sicoob = linhaBase(756, "01");
    sicoob.idParametroPagamentoInss = 7;
    sicoob.numeroReferenciaTributo = QStringLiteral("123");
    ASSERT_FALSE(ChecaModalidadeAntesDeGravar(sicoob, contextoBase()));
    EXPECT_EQ(sicoob.codigoBanco, 756);
    EXPECT_FALSE(sicoob.idParametroPagamentoInss.has_value());
    EXPECT_TRUE(sicoob.numeroReferenciaTributo.isEmpty());
}

// Values are whole numbers with escala decimals, rounded to two and kept in the same scale. 12345
// at scale 3 is 12,345: a tie, so it goes to the even 12,34, written 12340, while 12,355 goes up
// to 12,36. Anything off the tie goes to the nearer side, and negative values mirror positive
// ones.
TEST(ModalidadeRegras, ArredondaMeiosParaPar)
{
    struct Caso {
        qint64 valor;
        int escala;
        qint64 esperado;
    };
    // The last case already has two decimals, so there is nothing to round and it comes back
    // unchanged.
    const Caso casos[] = {
        {12345, 3, 12340}, {12355, 3, 12360}, {12351, 3, 12350}, {12356, 3, 12360},
        {-12345, 3, -12340}, {-12355, 3, -12360}, {40001, 2, 40001},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ArredondaValor(2, c.valor, c.escala), c.esperado) << c.valor;
}

// One "O" is enough to count the row as paid, even next to an "R". It is rejected only when there
// is at least one return and each of them is "R"; an empty return beside an "R" leaves it neither
// paid nor rejected, as does an empty list.
TEST(ModalidadeRegras, SituacaoPorRetornos)
{
    struct Caso {
        std::vector<QString> retornos;
        bool paga;
        bool rejeitada;
    };
    const Caso casos[] = {
        {{}, false, false},
        {{"R"}, false, true},
        {{"R", "R"}, false, true},
        {{"R", ""}, false, false},
        {{"R", "O"}, true, false},
        {{"O"}, true, false},
    };
    for (const auto& c : casos) {
        const SituacaoRemessa s = SituacaoDaLinha(c.retornos);
        EXPECT_EQ(s.paga, c.paga) << c.retornos.size();
        EXPECT_EQ(s.rejeitada, c.rejeitada) << c.retornos.size();
    }
}
