// PIX keys typed into a key memo: the input filter and "+55" prefix as a key
// sequence is typed, the exit checks and upper-casing, the lengths per type,
// and the Banrisul bank-data switch.
#include "payables/modality/chave_pix.h"

#include <gtest/gtest.h>

using namespace kf::payables::modality;

namespace {
// Types `teclas` into an empty memo as the window does: filter, prefix, then
// insert at the end, never beyond the type's maximum length.
QString digita(int indice, const QString& teclas)
{
    QString memo;
    for (QChar t : teclas) {
        const TeclaChavePix r = FiltraTeclaChavePix(indice, memo, t);
        // Taken over before the key is judged, because the filter may have put "+55" in front; the
        // typed character itself is added below.
        memo = r.texto;
        if (!r.aceita)
            continue;
        // The filter lets backspace through as an accepted key, so it has to be told apart here or
        // it would be inserted as a character.
        if (t == kBackspace)
            memo.chop(1);
        else if (memo.size() < TamanhoMaximoChavePix(indice))
            memo += t;
    }
    return memo;
}
} // namespace

// Phone "12", backspace, "3" runs "+551", "+5512", "+551", "+5513": the prefix is added once and
// survives the deletion. In "11987654321999" the last three digits no longer fit after the prefix.
// CPF/CNPJ drops the punctuation and stops at 14 digits, while the other types take the characters
// as typed.
TEST(ChavePix, DigitacaoPorTipo)
{
    const struct {
        int indice;
        QString teclas;
        QString memo;
    } casos[] = {
        {kChaveTelefone, "11", "+5511"},
        {kChaveTelefone, "1a1b", "+5511"},
        {kChaveTelefone, "11987654321999", "+5511987654321"},  // 14 at most
        {kChaveTelefone, QString("12") + kBackspace + "3", "+5513"},
        {kChaveCpfCnpj, "123.456.789-01", "12345678901"},
        {kChaveCpfCnpj, "123456789012345", "12345678901234"},
        {kChaveEmail, "a+b@x.com", "a+b@x.com"},
        {kChaveAleatoria, "1a-B", "1a-B"},
        {kChaveDadosBancarios, "1x", "1x"},
        {kSemTipoChave, "ab1", "ab1"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(digita(c.indice, c.teclas), c.memo) << c.indice << " " << c.teclas.toStdString();
}

TEST(ChavePix, TamanhoMaximoPorTipo)
{
    // The phone limit includes the "+55"; the CPF/CNPJ limit is the 14 digits of a CNPJ.
    const std::pair<int, int> casos[] = {{kChaveTelefone, 14}, {kChaveEmail, 77}, {kChaveCpfCnpj, 14},
                                         {kChaveAleatoria, 40}, {kChaveDadosBancarios, 40}, {kSemTipoChave, 40}};
    for (auto [indice, tamanho] : casos)
        EXPECT_EQ(TamanhoMaximoChavePix(indice), tamanho) << indice;
}

// The exit check is light: an e-mail needs only an "@", so "@" alone passes, and phone, random and
// untyped keys are not refused here. Blank keys pass for e-mail and CPF/CNPJ. Spaces around a key
// do not count: " 12345678901 " has 13 characters but passes as 11.
TEST(ChavePix, SaidaDoMemo)
{
    const QString email = QStringLiteral("O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar.");
    const QString cpf = QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar.");
    const struct {
        int indice;
        const char* chave;
        QString recusa;
    } casos[] = {
        {kChaveEmail, "joao@kepra.com.br", {}},
        {kChaveEmail, "@", {}},
        {kChaveEmail, "joao.kepra.com.br", email},
        {kChaveEmail, "   ", {}},
        {kChaveCpfCnpj, "12345678901", {}},
        {kChaveCpfCnpj, "12345678901234", {}},
        {kChaveCpfCnpj, "123456789012", cpf},
        {kChaveCpfCnpj, " 12345678901 ", {}},
        {kChaveCpfCnpj, "", {}},
        {kChaveTelefone, "+55", {}},
        {kChaveAleatoria, "x", {}},
        {kSemTipoChave, "sem tipo", {}},
    };
    // No refusal becomes an empty string, which is what {} means in the table.
    for (const auto& c : casos)
        EXPECT_EQ(RecusaChavePix(c.indice, QString::fromUtf8(c.chave)).value_or(QString()), c.recusa) << c.chave;
    // Upper-casing is not limited to e-mails: the letters of a random key change too.
    EXPECT_EQ(ChavePixNormalizada(QStringLiteral("joao@kepra.com.br")), "JOAO@KEPRA.COM.BR");
    EXPECT_EQ(ChavePixNormalizada(QStringLiteral("7d9f0b1e-aa")), "7D9F0B1E-AA");
}

// Codes and indices map both ways. An empty code and the unknown "06" both become kSemTipoChave,
// which goes back as an empty code, so an unknown code does not survive the round trip.
TEST(ChavePix, CodigosETabelaDosGrupos)
{
    EXPECT_EQ(IndiceDoTipoChave("01"), kChaveTelefone);
    EXPECT_EQ(IndiceDoTipoChave("05"), kChaveDadosBancarios);
    EXPECT_EQ(IndiceDoTipoChave(""), kSemTipoChave);
    EXPECT_EQ(IndiceDoTipoChave("06"), kSemTipoChave);
    EXPECT_EQ(CodigoDoTipoChave(kChaveCpfCnpj), "03");
    EXPECT_EQ(CodigoDoTipoChave(kSemTipoChave), "");

    // Stops the test before the pointer is used; a bank without a PIX group, such as 1 below,
    // gives nullptr.
    ASSERT_NE(GrupoPixDoBanco(341), nullptr);
    EXPECT_TRUE(GrupoPixDoBanco(341)->trocaTipoEsvaziaChave) << "Itaú empties the key on a type change";
    for (int banco : {237, 637, 41})
        EXPECT_FALSE(GrupoPixDoBanco(banco)->trocaTipoEsvaziaChave) << banco;
    EXPECT_EQ(GrupoPixDoBanco(41)->itens, 5);
    EXPECT_TRUE(GrupoPixDoBanco(41)->alternaDadosBancarios);
    EXPECT_EQ(GrupoPixDoBanco(1), nullptr);
}

// The bank data is locked only when the switch is on and a real key type is chosen. With the
// switch off even an e-mail key leaves it editable; with it on, the bank-data type and no type do.
TEST(ChavePix, BanrisulDadosBancarios)
{
    const struct {
        bool habilitado;
        int indice;
        bool editaveis;
    } casos[] = {
        {true, kChaveDadosBancarios, true}, {true, kSemTipoChave, true}, {false, kChaveEmail, true},
        {true, kChaveEmail, false},         {true, kChaveTelefone, false}, {true, kChaveAleatoria, false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(DadosBancariosBanrisulEditaveis(c.habilitado, c.indice), c.editaveis) << c.habilitado << c.indice;
}
