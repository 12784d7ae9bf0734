-- The master database. In the field it is a second Oracle database that the
-- system reaches through the database link MASTER (name@MASTER); here it is a
-- second family of schemas in the same database, master_<owner>, which the
-- dialect writes for name@MASTER, so that moves between the two run in one
-- transaction and can be tested. The feature that reaches a master table
-- creates it beside its local one, with the same columns.
CREATE SCHEMA IF NOT EXISTS master_kepra;
CREATE SCHEMA IF NOT EXISTS master_kepra_fin;
CREATE SCHEMA IF NOT EXISTS master_kepra_fis;
CREATE SCHEMA IF NOT EXISTS master_kepra_ven;
CREATE SCHEMA IF NOT EXISTS master_kepra_mat;
CREATE SCHEMA IF NOT EXISTS master_kepra_ger;

GRANT USAGE ON SCHEMA master_kepra, master_kepra_fin, master_kepra_fis, master_kepra_ven, master_kepra_mat,
  master_kepra_ger TO kepra_user;
