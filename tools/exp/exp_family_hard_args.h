// The hard-case arguments of the exponential family, the union of the
// arguments of exp (tools/exp/exp_hard_case_args.h), expm1
// (tools/exp/expm1_hard_case_args.h) and of the rows of the sinh, cosh and tanh
// hard-case tables (those tables gave way to the last steps; their arguments
// are kept here as test inputs), and 0x1.aca7ae8da5a7bp+0, where e^x lies
// 2^-55 ulp above a midpoint.
// For |x| beyond ~37, e^x, e^x - 1, 2 sinh|x| and 2 cosh x agree far below
// the last bit, so each argument is a test input for all five functions (with
// both signs).  Sorted by value.
#ifndef VL_TOOLS_EXP_FAMILY_HARD_ARGS_H
#define VL_TOOLS_EXP_FAMILY_HARD_ARGS_H

static const double kExpFamilyHardArgs[] = {
    -0x1.981587ad4542fp+7,   -0x1.59f038076039cp+6,   -0x1.8f80e06f3a04cp+4,   -0x1.e8bdbfcd9144ep+3,
    -0x1.65061daf79a78p+1,   -0x1.02393d5976769p+1,   -0x1.e42a2abb1bf0fp+0,   -0x1.cc37ef7de7501p+0,
    -0x1.2a9cad9998262p+0,   -0x1.0a54d87783d6fp+0,   -0x1.dc2b5df1f7d3dp-1,   -0x1.bdc7955d1482cp-1,
    -0x1.85068c07fbbf6p-1,   -0x1.22e24fa3d5cf9p-1,   -0x1.1397add4538acp-1,   -0x1.9d871e078ebcep-2,
    -0x1.82b5dfaf59b4cp-2,   -0x1.789d025948efap-2,   -0x1.474d4de7c14bbp-2,   -0x1.175693a03b590p-2,
    -0x1.119aae6072d39p-2,   -0x1.ea16274b0109bp-3,   -0x1.d3f3799439415p-3,   -0x1.8aeb636f3ce35p-3,
    -0x1.290ea09e36479p-3,   -0x1.daf693d64fadap-4,   -0x1.bd44fdaed819fp-4,   -0x1.ab86cb1743b75p-4,
    -0x1.a8f783d749a8fp-4,   -0x1.a4187f2ca71f9p-6,   -0x1.8c56ff5326197p-6,   -0x1.5c5ed0ec83666p-6,
    -0x1.54511e930898cp-7,   -0x1.1ff9b8e8b38bep-7,   -0x1.7fb235d76cce7p-8,   -0x1.d792b60084f92p-11,
    -0x1.33accae78b371p-11,  -0x1.ceff32831e2c2p-12,  -0x1.ce3f638d0c742p-12,  -0x1.a2fefefd580dfp-13,
    -0x1.664716b68a409p-14,  0x1.fffffffffffffp-53,   0x1.ba07d73250de7p-14,   0x1.6a4d1af9cc989p-8,
    0x1.5a75293a5dcdap-6,    0x1.42ea46949b3c7p-5,    0x1.7c8bb0cf5d160p-5,    0x1.9a5e3cbe1985ep-4,
    0x1.e923c188ea79bp-4,    0x1.0948d39a41695p-3,    0x1.52a11832e847dp-3,    0x1.a065fefae814fp-3,
    0x1.ac343b179fec4p-3,    0x1.bf0305e2c6c37p-3,    0x1.f6e4c3ced7c72p-3,    0x1.00764a988bf73p-2,
    0x1.17326ffc09f68p-2,    0x1.17d1e8a63711fp-2,    0x1.1a0408712e00ap-2,    0x1.1c38132777b26p-2,
    0x1.27f4980d511ffp-2,    0x1.291c601a05276p-2,    0x1.364303e1ad8f6p-2,    0x1.36f33d51c264dp-2,
    0x1.3d27bf16d8bdbp-2,    0x1.4169f234f23b9p-2,    0x1.43eaea23649c3p-2,    0x1.616cc75d49226p-2,
    0x1.8172a0e02f90ep-2,    0x1.8bbe2fb45c151p-2,    0x1.ae3773250e7d2p-2,    0x1.b7efa91915c95p-2,
    0x1.bcab27d05abdep-2,    0x1.d68039861ab53p-2,    0x1.d88d7550b2826p-2,    0x1.e611aa58ab608p-2,
    0x1.e90f16eb88c09p-2,    0x1.005ae04256babp-1,    0x1.01efe7ac8c15dp-1,    0x1.03923f2b47c07p-1,
    0x1.1005ec0bccabbp-1,    0x1.33dfeb0fa4bfep-1,    0x1.49f24ac5cac35p-1,    0x1.a3fc7e4dd47d1p-1,
    0x1.a6031cd5f93bap-1,    0x1.aa3b649a96091p-1,    0x1.accfbe46b4ef0p-1,    0x1.c13876341b62ep-1,
    0x1.d086543694c5ap-1,    0x1.104b648f113a1p+0,    0x1.1585720f35cd9p+0,    0x1.2f5d3b178914ap+0,
    0x1.3ffc12b81cbc2p+0,    0x1.44f65dff00782p+0,    0x1.7346e3c591a14p+0,    0x1.aca7ae8da5a7bp+0,
    0x1.b6e2c73f41415p+0,    0x1.dc5059d4e507dp+0,    0x1.e9cc7ed2e1a7ep+0,    0x1.f737f1e8378c7p+0,
    0x1.3359640329982p+1,    0x1.43180ea854696p+1,    0x1.58a4ff5adac35p+1,    0x1.8c0a26d055288p+1,
    0x1.bc3c2d0c95f52p+1,    0x1.273c188aa7b14p+2,    0x1.725811dcf6782p+2,    0x1.83d4bcdebb3f4p+2,
    0x1.0a19aebb51e90p+3,    0x1.3eb8f61734227p+3,    0x1.43a81752eabe7p+3,    0x1.5afd56f7d565bp+3,
    0x1.759a2ad4c4d56p+3,    0x1.7fce95ea5c653p+3,    0x1.08f51434652c3p+4,    0x1.16369cd53bb69p+4,
    0x1.1d5c2daebe367p+4,    0x1.20e29ea8b51e2p+4,    0x1.743d5609348acp+4,    0x1.92a5c27afbe82p+4,
    0x1.a1e4f11b513d7p+4,    0x1.c089fcf166171p+4,    0x1.c44ce0d716a1ap+4,    0x1.e42a98b3a0be5p+4,
    0x1.04db52248cbb8p+5,    0x1.21bc021eeb97ep+5,    0x1.2ee70220fb1c5p+5,    0x1.39fc4d3bb7110p+5,
    0x1.3c895d86e96c9p+5,    0x1.89d56a0c38e6fp+5,    0x1.e07e71bfcf06fp+5,    0x1.f7216c4b435c9p+5,
    0x1.6474c604cc0d7p+6,    0x1.7a60ee15e3e9dp+6,    0x1.1f0da93354198p+7,    0x1.54cd1fea7663ap+7,
    0x1.556c678d5e976p+7,    0x1.7945e34b18a9ap+7,    0x1.2da9e5e6af0b0p+8,    0x1.54ceba01331d5p+8,
    0x1.9e7b643238a14p+8,    0x1.c7206c1b753e4p+8,    0x1.d6479eba7c971p+8,    0x1.eb9914d4ac1c8p+8,
    0x1.0bc04af1b09f5p+9,    0x1.26ee1a46d8c8bp+9,    0x1.4a869881f72acp+9,
};

#endif  // VL_TOOLS_EXP_FAMILY_HARD_ARGS_H
