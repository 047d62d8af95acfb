// The arguments of e^x - 1 closest to a rounding boundary found by a
// search for hard cases, sorted by their bit patterns as unsigned
// integers; used by the table generator and by the tests.
static const double kExpm1HardArgs[] = {
    0x1.e923c188ea79bp-4,   0x1.1a0408712e00ap-2,   0x1.1c38132777b26p-2,   0x1.27f4980d511ffp-2,
    0x1.8172a0e02f90ep-2,   0x1.8bbe2fb45c151p-2,   0x1.bcab27d05abdep-2,   0x1.005ae04256babp-1,
    0x1.accfbe46b4ef0p-1,   0x1.d086543694c5ap-1,   0x1.273c188aa7b14p+2,   0x1.83d4bcdebb3f4p+2,
    0x1.08f51434652c3p+4,   0x1.1d5c2daebe367p+4,   0x1.c44ce0d716a1ap+4,   0x1.2ee70220fb1c5p+5,
    0x1.89d56a0c38e6fp+5,   0x1.7a60ee15e3e9dp+6,   0x1.1f0da93354198p+7,   0x1.54cd1fea7663ap+7,
    0x1.556c678d5e976p+7,   0x1.2da9e5e6af0b0p+8,   0x1.9e7b643238a14p+8,   0x1.d6479eba7c971p+8,
    0x1.0bc04af1b09f5p+9,   -0x1.ab86cb1743b75p-4,  -0x1.119aae6072d39p-2,  -0x1.175693a03b590p-2,
    -0x1.474d4de7c14bbp-2,  -0x1.789d025948efap-2,  -0x1.82b5dfaf59b4cp-2,  -0x1.9d871e078ebcep-2,
    -0x1.1397add4538acp-1,  -0x1.22e24fa3d5cf9p-1,  -0x1.dc2b5df1f7d3dp-1,  -0x1.0a54d87783d6fp+0,
    -0x1.2a9cad9998262p+0,  -0x1.e42a2abb1bf0fp+0,
};
