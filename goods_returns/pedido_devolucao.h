// The re-invoicing order of a goods return: the dataset Q_Pedido (one order of
// KEPRA_VEN.PEDIDO with its client, agent, table, condition and totals), the
// update object that writes it, the defaults of a new order and the checks
// made before every post.
//
// Decisions a reader might question:
// - The wizard owns one of these; the order entry window edits its query. What
//   the checks read of the entry window (its filter, its price-table button,
//   the species binding, the user's permission row) comes through
//   ContextoDigitacao, so the record does not depend on the window's class.
// - The checks run as a table of named steps, each its own function; a failed
//   step shows its message and aborts the post silently (the record stays in
//   its edit or insert state).
// - Every value reaches SQL bound: the company of the category and
//   price-table conditions too.
// - The occurrence row written when a new order is inserted goes with the
//   order when that order is cancelled or deleted without being kept
//   (DescartaNovo), so no occurrence is left for an order that never was.
#pragma once

#include "core/db/query.h"

#include <QString>

#include <functional>
#include <memory>

namespace kf::goods_returns {

// What the order's checks read of the order entry window.
struct ContextoDigitacao {
    QString vFiltro_digitacao_pedido;
    bool tabelaPrecoHabilitada = false;  // B_TabelaPreco enabled
    int especie_pagamento_cliente = 0;   // 1: species bound to the client
    int visualizarPedidos = 1;           // Q_VerificaPermissao's VISUALIZAR_PEDIDOS
    std::function<void()> focaEquipeVenda; // focus dbEquipeVenda (a failure is ignored)
};

class PedidoDevolucao {
public:
    // `pedido` and `controlaNumeracao` are the wizard's public fields
    // (`pedido`, `v_controla_numeracao_pedido`); `empresa` the company chosen on
    // the goods-return screen.
    PedidoDevolucao(qint64& pedido, int& controlaNumeracao, std::function<qint64()> empresa);
    ~PedidoDevolucao();

    db::Query Q_Pedido;
    db::UpdateSQL UPD_Pedido;
    // Read by the checks; the order entry window points it at its own.
    ContextoDigitacao* contexto = nullptr;

    // Closes Q_Pedido and opens it on one order (empty for a cancelled one).
    void Abre(qint64 sequencialPedido);
    // Posts the order (its checks run) and applies it; `junto` runs in the
    // same unit of work after the header is written, so that its failure
    // undoes the header too.
    void Grava(const std::function<void()>& junto = {});
    // Puts the order into edit state when it is browsing.
    void Edita();
    // A new order that was never kept: cancels the insert and takes the
    // occurrence row written for it away.
    void DescartaNovo();

    // The steps (public for the tests that name them).
    void Padroes();          // after insert
    void VerificaAntesDeGravar(); // before post

private:
    void formaPedido();
    void mesmoDia();
    void clienteBloqueado();
    void clienteDoRepresentante();
    void regiaoVenda();
    void equipeVenda();
    void categoria();
    void tabelaPreco();
    void tabelaDoRepresentante();
    void condicaoPagamento();
    void especieCobranca();
    void agenteDaRegiao();
    void clienteDoAgente();
    void clausulaIn();
    void secaoComercial();

    db::Field& campo(const char* nome);
    QVariant valor(const char* nome);
    qint64 numero(const char* nome);
    int parametroEmpresa(const char* coluna);
    const ContextoDigitacao& ctx() const;

    qint64& pedido_;
    int& controlaNumeracao_;
    std::function<qint64()> empresa_;
    ContextoDigitacao vazio_;
};

} // namespace kf::goods_returns
