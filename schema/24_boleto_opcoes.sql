-- The boleto options dialog and the receivable windows' boleto work: the
-- account's remittance kind (the boleto service's "PM"/"PA"), the title's
-- service identifier, and the stand-ins of the packages those windows call.
-- Columns of tables other features own are added only when missing.

ALTER TABLE kepra_fin.conta_corrente
  ADD COLUMN IF NOT EXISTS tipo_remessa varchar(2);

ALTER TABLE kepra_fin.titulo_receber
  ADD COLUMN IF NOT EXISTS id_integracao_plugboleto varchar(60),
  ADD COLUMN IF NOT EXISTS tipo_remessa varchar(2);

ALTER TABLE kepra_ven.parametros
  ADD COLUMN IF NOT EXISTS codigo_instrucao_cancelamento numeric(5);

-- The electronic invoice of an outgoing invoice: its SITUACAO ("A"
-- authorised) decides whether the invoice's titles may have boletos.
CREATE TABLE IF NOT EXISTS kepra_nfe.nota_fiscal (
  id_nota_fiscal   numeric(15) PRIMARY KEY,
  numero_documento varchar(20),
  situacao         varchar(2)
);
ALTER TABLE kepra_mat.nota_saida
  ADD COLUMN IF NOT EXISTS id_nota_fiscal numeric(15);
CREATE INDEX IF NOT EXISTS nota_saida_nota_fiscal ON kepra_mat.nota_saida (id_nota_fiscal);
GRANT SELECT ON kepra_nfe.nota_fiscal TO kepra_user;

-- PEFIN: the remittance of debtor notices, its items (a boleto item is
-- INDICADOR_TIPO_COMUNICADO "B") and the titles each item covers.
CREATE TABLE IF NOT EXISTS kepra_fin.serasa_pefin (
  id_serasa_pefin    numeric(15) PRIMARY KEY,
  codigo_empresa     numeric(10),
  numero_remessa     numeric(10),
  data_fechamento    timestamp(0),
  usuario_fechamento varchar(30)
);
ALTER TABLE kepra_fin.serasa_pefin_item
  ADD COLUMN IF NOT EXISTS id_serasa_pefin           numeric(15),
  ADD COLUMN IF NOT EXISTS indicador_tipo_comunicado varchar(1),
  ADD COLUMN IF NOT EXISTS codigo_empresa            numeric(10),
  ADD COLUMN IF NOT EXISTS data_emissao              timestamp(0),
  ADD COLUMN IF NOT EXISTS data_vencimento           timestamp(0),
  ADD COLUMN IF NOT EXISTS data_base                 timestamp(0),
  ADD COLUMN IF NOT EXISTS valor_boleto              numeric(15,2),
  ADD COLUMN IF NOT EXISTS id_especie_cobranca       numeric(10),
  ADD COLUMN IF NOT EXISTS sequencial_titulo_gerado  numeric(10),
  ADD COLUMN IF NOT EXISTS numero_titulo             varchar(30),
  ADD COLUMN IF NOT EXISTS numero_titulo_banco       varchar(30);
CREATE INDEX IF NOT EXISTS serasa_pefin_item_remessa ON kepra_fin.serasa_pefin_item (id_serasa_pefin);
CREATE TABLE IF NOT EXISTS kepra_fin.serasa_pefin_item_documento (
  id_serasa_pefin_item      numeric(15) NOT NULL,
  sequencial_titulo_receber numeric(10) NOT NULL
);
CREATE INDEX IF NOT EXISTS serasa_pefin_item_documento_item ON kepra_fin.serasa_pefin_item_documento (id_serasa_pefin_item);
CREATE INDEX IF NOT EXISTS serasa_pefin_item_documento_titulo
  ON kepra_fin.serasa_pefin_item_documento (sequencial_titulo_receber);
GRANT SELECT, INSERT, UPDATE, DELETE ON kepra_fin.serasa_pefin, kepra_fin.serasa_pefin_item_documento TO kepra_user;
GRANT INSERT, DELETE ON kepra_fin.serasa_pefin_item TO kepra_user;

-- PKG_SERASA_PEFIN_ITEM.GERA_BOLETO_PEFIN(item): a receivable title for the
-- item (a copy of the item's title at the item's value and due date), its
-- key stored on the item and returned.
CREATE OR REPLACE FUNCTION kepra_fin.pkg_serasa_pefin_item__gera_boleto_pefin(p_id_serasa_pefin_item numeric)
RETURNS numeric LANGUAGE plpgsql AS $$
DECLARE
  v_chave numeric := nextval('kepra_fin.sq_titulo_receber');
BEGIN
  INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, codigo_empenho,
    sequencial_especie_titulo, codigo_cliente, numero_titulo, data_emissao, data_vencimento, valor, multa, mora_diaria,
    codigo_banco, sequencial_conta_corrente, id_especie_cobranca, situacao_aprovacao)
  SELECT v_chave, t.codigo_empresa, t.codigo_empresa_local, t.codigo_empenho, t.sequencial_especie_titulo,
         t.codigo_cliente, coalesce(i.numero_titulo, t.numero_titulo), coalesce(i.data_emissao, t.data_emissao),
         coalesce(i.data_vencimento, t.data_vencimento), coalesce(i.valor_boleto, t.valor), t.multa, t.mora_diaria,
         t.codigo_banco, t.sequencial_conta_corrente, coalesce(i.id_especie_cobranca, t.id_especie_cobranca),
         t.situacao_aprovacao
    FROM kepra_fin.serasa_pefin_item i
    JOIN kepra_fin.titulo_receber t ON t.sequencial_titulo_receber = i.sequencial_titulo_receber
   WHERE i.id_serasa_pefin_item = p_id_serasa_pefin_item;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Item PEFIN % sem título de origem', p_id_serasa_pefin_item;
  END IF;
  UPDATE kepra_fin.serasa_pefin_item SET sequencial_titulo_gerado = v_chave
   WHERE id_serasa_pefin_item = p_id_serasa_pefin_item;
  RETURN v_chave;
END $$;

-- Conversion items: a title made by a substitute or complementary boleto is
-- the destination of an item of ORIGEM "B". The table is schema 16's, its
-- item key schema 23's.
ALTER TABLE kepra_fin.item_conversao_receber
  ADD COLUMN IF NOT EXISTS sequencial_conversao      numeric(15),
  ADD COLUMN IF NOT EXISTS sequencial_titulo_origem  numeric(10),
  ADD COLUMN IF NOT EXISTS sequencial_titulo_destino numeric(10),
  ADD COLUMN IF NOT EXISTS origem                    varchar(1);
-- An item of a substitute or complementary boleto belongs to no conversion:
-- the item's own key identifies it, and a conversion still holds a title once.
ALTER TABLE kepra_fin.item_conversao_receber DROP CONSTRAINT IF EXISTS item_conversao_receber_pkey;
ALTER TABLE kepra_fin.item_conversao_receber ALTER COLUMN sequencial_conversao DROP NOT NULL;
ALTER TABLE kepra_fin.item_conversao_receber ADD PRIMARY KEY (sequencial_item_conversao);
CREATE UNIQUE INDEX IF NOT EXISTS item_conversao_receber_conversao_titulo
  ON kepra_fin.item_conversao_receber (sequencial_conversao, sequencial_titulo_receber);
CREATE INDEX IF NOT EXISTS item_conversao_receber_conversao ON kepra_fin.item_conversao_receber (sequencial_conversao);
GRANT SELECT ON kepra_fin.item_conversao_receber TO kepra_user;

-- PKG_TITULO_RECEBER.POSSUI_RETIRADA_BANCO(title): 1 when the title holds
-- the company's withdrawal instruction (CODIGO_INSTRUCAO_CANCELAMENTO).
CREATE OR REPLACE FUNCTION kepra_fin.pkg_titulo_receber__possui_retirada_banco(p_chave numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (
           SELECT 1 FROM kepra_fin.titulo_receber t
             JOIN kepra_ven.parametros p ON p.codigo_empresa = t.codigo_empresa
             JOIN kepra_fin.instrucao_titulo i ON i.sequencial_titulo_receber = t.sequencial_titulo_receber
                                               AND i.id_instrucao_cobranca = p.codigo_instrucao_cancelamento
            WHERE t.sequencial_titulo_receber = p_chave) THEN 1 ELSE 0 END
$$;

-- PKG_TITULO_RECEBER.GERA_TITULO_COMPLEMENTAR: a new title copied from the
-- source with the window's number, account, species, bank, account and due
-- date, at the source's open ("VA") or updated ("VT") value, linked by one
-- conversion item of ORIGEM "B" (origin the source, destination the new one,
-- no conversion: the source is not settled by it).
CREATE OR REPLACE FUNCTION kepra_fin.pkg_titulo_receber__gera_titulo_complementar(
  p_sequencial_titulo_receber numeric, p_numero_titulo text, p_conta_contabil numeric, p_especie_cobranca numeric,
  p_banco numeric, p_conta_corrente numeric, p_data_vencimento timestamp, p_origem_processo text, p_tipo_valor text)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  v_chave numeric := nextval('kepra_fin.sq_titulo_receber');
BEGIN
  INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, codigo_empenho,
    sequencial_especie_titulo, codigo_cliente, numero_titulo, data_emissao, data_vencimento, data_vencimento_original,
    valor, multa, mora_diaria, codigo_banco, sequencial_conta_corrente, id_especie_cobranca, situacao_aprovacao, origem,
    manual)
  SELECT v_chave, t.codigo_empresa, t.codigo_empresa_local, p_conta_contabil, t.sequencial_especie_titulo,
         t.codigo_cliente, p_numero_titulo, current_date, p_data_vencimento, p_data_vencimento,
         CASE WHEN p_tipo_valor = 'VA' THEN kepra_fin.pkg_titulo_receber__valor_aberto(t.sequencial_titulo_receber)
              ELSE kepra_fin.pkg_titulo_receber__valor_atualizado(t.sequencial_titulo_receber) END,
         t.multa, t.mora_diaria, p_banco, p_conta_corrente, p_especie_cobranca, t.situacao_aprovacao, t.origem, t.manual
    FROM kepra_fin.titulo_receber t
   WHERE t.sequencial_titulo_receber = p_sequencial_titulo_receber;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'ORA-20001: Título % não encontrado', p_sequencial_titulo_receber;
  END IF;
  INSERT INTO kepra_fin.item_conversao_receber (sequencial_titulo_receber, origem_destino, sequencial_titulo_origem,
    sequencial_titulo_destino, origem)
  VALUES (v_chave, 'D', p_sequencial_titulo_receber, v_chave, 'B');
END $$;

-- PKG_TITULO_RECEBER.EXCLUI_TITULO_COMPLEMENTAR: removes what the above made
-- for the source title.
CREATE OR REPLACE FUNCTION kepra_fin.pkg_titulo_receber__exclui_titulo_complementar(p_sequencial_titulo_receber numeric)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  v_destinos numeric[];
BEGIN
  SELECT array_agg(sequencial_titulo_destino) INTO v_destinos FROM kepra_fin.item_conversao_receber
   WHERE sequencial_titulo_origem = p_sequencial_titulo_receber AND origem = 'B';
  DELETE FROM kepra_fin.item_conversao_receber
   WHERE sequencial_titulo_origem = p_sequencial_titulo_receber AND origem = 'B';
  DELETE FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = ANY (coalesce(v_destinos, '{}'));
END $$;
GRANT EXECUTE ON FUNCTION kepra_fin.pkg_titulo_receber__gera_titulo_complementar(numeric, text, numeric, numeric,
  numeric, numeric, timestamp, text, text), kepra_fin.pkg_titulo_receber__exclui_titulo_complementar(numeric)
  TO kepra_user;
GRANT SELECT, INSERT, DELETE ON kepra_fin.item_conversao_receber TO kepra_user;
