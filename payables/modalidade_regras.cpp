// Pre-post checks of a modality row; see modalidade_regras.h.
#include "payables/modalidade_regras.h"

#include "core/util/check_digit.h"
#include "core/util/conversion_error.h"
#include "payables/modality/chave_pix.h"
#include "payment_remittance/cpf_cnpj.h"

#include <QCoreApplication>

#include <algorithm>
#include <initializer_list>

namespace kf::payables {

namespace {
// Every text of these checks is looked up in the "kf::payables::Modalidade" context with the
// Portuguese source text as its key. Changing a letter or a space of a message loses its
// translation, and Qt then shows the source text as it is.
QString tr(const char* texto) { return QCoreApplication::translate("kf::payables::Modalidade", texto); }

// Shown as a warning and able to name the control to focus; the refusals built by `erro` leave the
// focus where it is.
RecusaModalidade aviso(const QString& m, FocoRecusa foco = FocoRecusa::Nenhum) { return {m, true, foco}; }
RecusaModalidade erro(const QString& m) { return {m, false, FocoRecusa::Nenhum}; }

using Resultado = std::optional<RecusaModalidade>;

// Modalities compared as numbers ("045" is 45); a code that is no number is 0.
int numero(const QString& modalidade) { return modalidade.trimmed().toInt(); }
// For codes read through `numero`, where "16" and "016" are the same.
bool entre(int n, std::initializer_list<int> lista) { return std::find(lista.begin(), lista.end(), n) != lista.end(); }
// Compares the text exactly, so "1" does not match "01"; this is the overload the HSBC and
// Santander steps use.
bool entre(const QString& m, std::initializer_list<const char*> lista)
{
    return std::any_of(lista.begin(), lista.end(), [&](const char* c) { return m == QLatin1String(c); });
}
// An empty bank equals no code, so a row without one passes through the bank rules untouched until
// `bancoInformado` refuses it.
bool banco(const LinhaModalidade& l, int codigo) { return l.bancoModalidade == codigo; }

// Pads account types "1" and "2" to "01" and "02". Other values stay as they are, so running it
// again on a padded row changes nothing.
void contaComDoisDigitos(LinhaModalidade& l)
{
    if (l.tipoConta == u"1" || l.tipoConta == u"2")
        l.tipoConta = u'0' + l.tipoConta;
}

// Catches a key type chosen with no key. `obrigatorios45` tests the type alone and relies on this
// step having run before it to know that the key is filled too.
Resultado chaveSemValor(const LinhaModalidade& l)
{
    if (!l.tipoChave.isEmpty() && l.chavePix.isEmpty())
        return aviso(tr("O tipo de chave está marcado, necessário informar a chave pix."));
    return std::nullopt;
}

// The same key check the key memo makes when it is left.
Resultado formatoDaChave(const LinhaModalidade& l)
{
    if (const auto recusa = modality::RecusaChavePix(modality::IndiceDoTipoChave(l.tipoChave), l.chavePix))
        return erro(*recusa);
    return std::nullopt;
}

// The caller passes the message because each bank words its list of fields differently.
Resultado obrigatorios45(const LinhaModalidade& l, const char* mensagem)
{
    if (l.tipoChave.isEmpty() || l.finalidadeDoc.isEmpty())
        return aviso(tr(mensagem));
    return std::nullopt;
}

Resultado obrigatorios47(const LinhaModalidade& l, const char* mensagem)
{
    if (l.pixQrcode.isEmpty() || l.finalidadeDoc.isEmpty())
        return aviso(tr(mensagem));
    return std::nullopt;
}

// Runs the steps from left to right and stops at the first refusal. Steps after it are not called
// at all, so the changes they would make to the row do not happen either.
template <class... Passos>
Resultado primeira(Passos&&... passos)
{
    Resultado r;
    ((r = passos()) || ...);
    return r;
}

// Bradesco (237): PIX by key or QR code, then every row's payee check.
Resultado regrasBradesco(LinhaModalidade& l, const ContextoModalidade& c)
{
    const int m = numero(l.modalidade);
    Resultado r;
    if (m == 45)
        r = primeira([&] { return chaveSemValor(l); }, [&] { return formatoDaChave(l); },
                     [&] {
                         // The account type is padded only once the key has passed both checks; a
                         // refused key leaves it as typed.
                         contaComDoisDigitos(l);
                         return obrigatorios45(l, "Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de "
                                                  "serviço são obrigatórios para a modalidade 45.\r\nFavor Verificar!");
                     });
    else if (m == 47) {
        contaComDoisDigitos(l);
        r = obrigatorios47(l, "Os Campos: Pix QR-CODE, Tipo de Conta e Tipo de serviço são obrigatórios para a "
                              "modalidade 47.\r\nFavor Verificar!");
    }
    // The payee is checked only when the PIX rules refused nothing, so a bad key is reported
    // before a bad CPF or CNPJ. Modalities other than 45 and 47 come straight here.
    return r ? r : ValidaCpfCnpjFavorecido(l, c.validarCnpjCpf);
}

// Itaú (341): the payee check outside the tax modalities, then PIX.
Resultado regrasItau(LinhaModalidade& l, const ContextoModalidade& c)
{
    const int m = numero(l.modalidade);
    // 45 and 47 are not in this list, so for PIX rows the payee is checked first, the reverse of
    // the Bradesco order.
    if (!entre(m, {16, 17, 18, 19, 22, 25, 27, 28}))
        if (auto r = ValidaCpfCnpjFavorecido(l, c.validarCnpjCpf))
            return r;
    if (m == 45)
        return primeira([&] { return chaveSemValor(l); },
                        [&] {
                            // Padding comes before the format check here, so the row keeps "01" or
                            // "02" even when the key is then refused.
                            contaComDoisDigitos(l);
                            return formatoDaChave(l);
                        },
                        [&] {
                            return obrigatorios45(l, "Os Campos: Tipo de Chave, Chave Pix e Tipo de serviço são "
                                                     "obrigatórios para a modalidade 45.\r\nFavor Verificar!");
                        });
    if (m == 47) {
        contaComDoisDigitos(l);
        return obrigatorios47(l, "Os Campos: Pix QR-CODE e Tipo de serviço são obrigatórios para a modalidade "
                                 "47.\r\nFavor Verificar!");
    }
    return std::nullopt;
}

// Banks whose payee is checked outside the listed modalities (or purposes).
struct ChecagemFavorecido {
    int banco;
    bool porFinalidade;  // compare FINALIDADE_DOC instead of the modality
    // Codes that skip the payee check, compared as numbers. An empty purpose or modality reads as
    // 0, which is in none of the lists, so the check runs.
    std::initializer_list<int> dispensados;
};
// One entry per bank. For bank 1, modality 11 skips the payee check and modality 1 does not; for
// bank 399 the purpose decides, whatever the modality.
const ChecagemFavorecido kChecagensFavorecido[] = {
    {399, true, {22}},
    {1, false, {11, 16, 17, 18, 21, 22, 23, 24}},
    {275, false, {16, 17, 18, 22, 23, 24, 25, 26, 27}},
    {409, false, {5, 6, 7}},
};

Resultado regrasBancoEPix(LinhaModalidade& l, const ContextoModalidade& c)
{
    if (banco(l, 237))
        return regrasBradesco(l, c);
    if (banco(l, 341))
        return regrasItau(l, c);
    // A bank outside this table gets no payee check in this step; 237 and 341 have returned above,
    // and 756 makes its own in `sicoob`.
    for (const auto& k : kChecagensFavorecido)
        if (banco(l, k.banco) && !entre(numero(k.porFinalidade ? l.finalidadeDoc : l.modalidade), k.dispensados))
            return ValidaCpfCnpjFavorecido(l, c.validarCnpjCpf);
    return std::nullopt;
}

Resultado valorDoTitulo(LinhaModalidade& l, const ContextoModalidade& c)
{
    // Takes the row's old value out of the total before adding the new one, so an edit is not
    // counted twice. With a net value of 100000 cents, rows totalling 80000 and this row going
    // from 30000 to 50000, the total is 80000 - 30000 + 50000 = 100000 and passes; 50001 would be
    // refused.
    const qint64 total = c.totalMenosBaixada - c.valorAntigo.value_or(0) + l.valor;
    if (ArredondaValor(2, c.valorLiquidoTitulo, 2) < ArredondaValor(2, total, 2))
        return aviso(mensagens_modalidade::valorMaiorQueTitulo(), FocoRecusa::Valor);
    return std::nullopt;
}

Resultado valorDoBoleto(LinhaModalidade& l, const ContextoModalidade& c)
{
    const qint64 documento = l.valorDocumento.value_or(0);
    // A slip amount matching any one of the title's three values is accepted. An absent or zero
    // amount is not compared, nor is the slip of a supplier at bank 33; a row with no supplier
    // bank is compared.
    if (l.bancoFornecedor != 33 && documento > 0 && documento != c.valorTitulo && documento != c.valorAbertoTitulo
        && documento != c.valorAtualizadoTitulo)
        return aviso(tr("Atenção! O valor aberto do título é diferente do valor contido na linha digitável do "
                        "Boleto. Verifique!"),
                     FocoRecusa::ValorDocumento);
    return std::nullopt;
}

Resultado digitosBradesco31(LinhaModalidade& l, const ContextoModalidade&)
{
    if (l.bancoFornecedor != 237 || l.modalidade != u"31")
        return std::nullopt;
    // Separators are refused before the digits are computed, so the user is pointed to the
    // supplier's record by name of the account.
    if (l.contaFornecedor.contains(u'.') || l.contaFornecedor.contains(u'-'))
        return aviso(tr("Atenção! A Conta Corrente informada(") + l.contaFornecedor
                     + tr(") possui caracteres especiais. Verifique o cadastro de Entidades!"));
    try {
        // The agency digit is stored first, so it stays changed in the row if the account then
        // fails to convert.
        l.digitoAgenciaFornecedor = DigitoAgenciaConta(l.agenciaFornecedor);
        l.digitoContaFornecedor = DigitoAgenciaConta(l.contaFornecedor);
    } catch (const ConversionError& e) {
        return erro(e.message());
    }
    return std::nullopt;
}

Resultado bancoInformado(LinhaModalidade& l, const ContextoModalidade&)
{
    if (!l.bancoModalidade)
        return erro(mensagens_modalidade::semBanco());
    return std::nullopt;
}

Resultado contasHsbc(LinhaModalidade& l, const ContextoModalidade&)
{
    if (!banco(l, 399))
        return std::nullopt;
    // A missing supplier bank counts as a different bank: it is refused here and accepted by the
    // next test.
    if (entre(l.modalidade, {"01", "02", "05", "07", "34", "30"}) && l.bancoFornecedor != l.bancoModalidade)
        return aviso(tr("Atenção! Esta modalidade de pagamento só é permitida entre contas do mesmo banco"));
    if (entre(l.modalidade, {"03", "31"}) && l.bancoFornecedor == l.bancoModalidade)
        return aviso(tr("Atenção! Esta modalidade de pagamento só é permitida entre contas de bancos diferentes"));
    return std::nullopt;
}

Resultado codigoSantander(LinhaModalidade& l, const ContextoModalidade&)
{
    // Adjusts the row and never refuses: a bar code left over from another modality is dropped
    // before the row is saved.
    if (banco(l, 33) && !entre(l.modalidade, {"11", "30", "31"}))
        l.codigoBarraBoleto.clear();
    return std::nullopt;
}

// Modality "11" (bills and taxes with bar code) needs code and both dates.
Resultado contasComCodigo(const LinhaModalidade& l)
{
    // The dates are tested only after the bar code, so a row lacking all three is told about the
    // code first.
    if (l.modalidade != u"11")
        return std::nullopt;
    if (l.codigoBarraBoleto.isEmpty())
        return erro(tr("Atenção! É obrigatório o preenchimento do código de barras. Por favor verique."));
    if (!l.dataVencimentoBoleto.isValid())
        return erro(tr("Atenção! É obrigatório o preenchimento da data vencimento Por favor verique."));
    if (!l.dataPagamentoBoleto.isValid())
        return erro(tr("Atenção! É obrigatório o preenchimento da data pagamento Por favor verique."));
    return std::nullopt;
}

Resultado bradescoCnab240(LinhaModalidade& l, const ContextoModalidade& c)
{
    if (!banco(l, 237) || c.leiautePagfor != u"CNAB 240")
        return std::nullopt;
    // Fills only an empty bank, keeping one already set, and does so for every modality under this
    // layout, not just "11".
    if (!l.codigoBanco)
        l.codigoBanco = l.bancoModalidade;
    return contasComCodigo(l);
}

Resultado sicoob(LinhaModalidade& l, const ContextoModalidade& c)
{
    if (!banco(l, 756))
        return std::nullopt;
    // Bank 756 is checked here, late in the sequence, so the value and slip refusals come before
    // the payee's.
    if (auto r = ValidaCpfCnpjFavorecido(l, c.validarCnpjCpf))
        return r;
    if (!l.codigoBanco)
        l.codigoBanco = l.bancoModalidade;
    if (auto r = contasComCodigo(l))
        return r;
    // The tax columns belong to modality "16" alone. They are cleared last, once nothing can
    // refuse the row any more.
    if (l.modalidade != u"16") {
        l.numeroReferenciaTributo.clear();
        l.codigoParametroPagInss.clear();
        l.descricaoParametroPagInss.clear();
        l.idParametroPagamentoInss.reset();
    }
    return std::nullopt;
}

using Passo = Resultado (*)(LinhaModalidade&, const ContextoModalidade&);
// The order is the users' contract: the first refusal is the one shown.
constexpr Passo kPassos[] = {
    regrasBancoEPix, valorDoTitulo, valorDoBoleto, digitosBradesco31,
    bancoInformado,  contasHsbc,    codigoSantander, bradescoCnab240, sicoob,
};
} // namespace

namespace mensagens_modalidade {
QString valorMaiorQueTitulo() { return tr("O valor a pagar não pode ser maior que o valor do título!"); }
QString cnpjInvalido() { return tr("CNPJ do Favorecido inválido !"); }
QString cpfInvalido() { return tr("CPF do Favorecido inválido !"); }
QString semBanco() { return tr("É necessário informar o Banco! "); }
} // namespace mensagens_modalidade

std::optional<RecusaModalidade> ValidaCpfCnpjFavorecido(const LinhaModalidade& l, bool validarCnpjCpf)
{
    // A payee with a name but no number goes on and is refused below; only one with neither passes
    // unchecked.
    if (!validarCnpjCpf || (l.razaoSocialFavorecido.trimmed().isEmpty() && l.cnpjCpfFavorecido.trimmed().isEmpty()))
        return std::nullopt;
    const QString numero = l.cnpjCpfFavorecido.trimmed();
    // Any person type other than "J", an empty one included, is checked as a CPF.
    if (l.tipoPessoaFavorecido == u"J") {
        if (numero.isEmpty() || !ValidaCNPJ(numero))
            return erro(mensagens_modalidade::cnpjInvalido());
    } else if (numero.isEmpty() || !ValidaCPF(numero)) {
        return erro(mensagens_modalidade::cpfInvalido());
    }
    return std::nullopt;
}

std::optional<RecusaModalidade> ChecaModalidadeAntesDeGravar(LinhaModalidade& linha, const ContextoModalidade& contexto)
{
    // Each step receives the same row, and a refusal does not undo what earlier steps changed in
    // it.
    for (Passo passo : kPassos)
        if (auto r = passo(linha, contexto))
            return r;
    return std::nullopt;
}

qint64 ArredondaValor(int casas, qint64 valor, int escala)
{
    // Nothing to drop: with cents and two places, as `valorDoTitulo` calls it, the value comes
    // back unchanged.
    if (casas >= escala)
        return valor;
    qint64 fator = 1;
    for (int i = casas; i < escala; ++i)
        fator *= 10;
    qint64 quociente = valor / fator;
    const qint64 resto = valor % fator;
    // Twice the remainder is compared with the factor to find the half without fractions. From
    // three decimals to two, 12345 is a tie on the even 1234 and gives 12340, while 12355 is a tie
    // on the odd 1235 and gives 12360.
    const qint64 dobro = 2 * (resto < 0 ? -resto : resto);
    // The sign comes from the value because the quotient may be 0: -7 with factor 10 must go to
    // -10, not to 10.
    const int sinal = valor < 0 ? -1 : 1;
    if (dobro > fator || (dobro == fator && quociente % 2 != 0))
        quociente += sinal;
    return quociente * fator;
}

SituacaoRemessa SituacaoDaLinha(const std::vector<QString>& retornos)
{
    SituacaoRemessa s;
    const auto tem = [&](auto pred) { return std::any_of(retornos.begin(), retornos.end(), pred); };
    // "O" wins over everything else: "R" with "O" is paid, "R" with an empty return is neither,
    // and so is a row with no items.
    s.paga = tem([](const QString& r) { return r == u"O"; });
    s.rejeitada = !s.paga && tem([](const QString& r) { return r == u"R"; })
                  && !tem([](const QString& r) { return r.isEmpty(); });
    return s;
}

} // namespace kf::payables
